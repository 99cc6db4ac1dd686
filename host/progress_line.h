// One line on the terminal while a headless run works on long output (a
// video, captures, a WAV): display frames done of about how many, emulated
// seconds, speed against real time, time left. Updated a few times a second
// and cleared at the end; shown only when standard error is a terminal, so
// nothing of it ever reaches a file or a pipe.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/clock.h"

namespace host {

// The show ends on a music row: at display frame 9,699 with a Sound
// Blaster, a little later on the GUS and without a card.
constexpr uint32_t ShowLengthFrames = 9700;

struct ProgressFigures {
    uint32_t frame;     // display frames done
    uint32_t expected;  // of about this many
    double emulatedSeconds;
    double wallSeconds;
};
// "frame 1234 of about 9,700, 17.6 s of the show, 52.3x real time, 2:58 left"
std::string FormatProgress(const ProgressFigures& figures);

class ProgressLine {
public:
    // `terminal`: where the line goes, or nullptr for no line.
    ProgressLine(FILE* terminal, uint32_t expectedFrames);
    ~ProgressLine() { Finish(); }
    // Standard error when it is a terminal and `wanted`, else nullptr.
    static FILE* Terminal(bool wanted);

    void Update(uint32_t displayFrame, pc::Time emulated);
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    FILE* terminal_;
    uint32_t expected_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point shown_{};
    bool visible_ = false;
};

}  // namespace host
