// The page's own measure of the machine: display frames per second, frames
// the show drew per second, and the share of each animation frame that the
// machine ran for. Times in milliseconds of the page's clock.
#pragma once
#include <cstdint>
#include <optional>

namespace host {

struct MachineMeasurement {
    double displayFramesPerSecond = 0;  // retraces the VGA sent
    double showFramesPerSecond = 0;     // frames the program presented
    double meanShare = 0;               // of the period's time, in the machine
    double maxShare = 0;                // of its most loaded animation frame
};

class MachineMeter {
public:
    static constexpr double PeriodMilliseconds = 1000;

    // Around each stretch that the machine runs.
    void Enter(double now);
    void Leave(double now);
    // At each retrace, with the program's count of frames presented so far.
    void CountRetrace(uint32_t presentedFrames);
    // At each animation frame; a measurement once a period has passed.
    std::optional<MachineMeasurement> AnimationFrame(double now);

private:
    bool running_ = false;
    double enteredAt_ = 0;
    double busy_ = 0;  // since the last animation frame

    bool started_ = false;
    double lastFrameAt_ = 0;
    double periodStart_ = 0;
    double periodBusy_ = 0;
    double maxShare_ = 0;
    uint64_t retraces_ = 0;
    uint32_t presentedAtStart_ = 0;
    uint32_t presented_ = 0;  // the program's count, which starts at 0
};

}  // namespace host
