// One run of the show on a machine: start-up keys, captures, the trace, the
// console and port logs, and the key press at a given display frame.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "host/options.h"
#include "host/progress_line.h"
#include "host/video/video_writer.h"
#include "host/wav_writer.h"
#include "pc/machine.h"

namespace host {

// Program values that the host shows or records at each display frame.
struct ProgramView {
    uint16_t frame;
    uint16_t row;
    int16_t brightness;
    int16_t event;
    uint32_t presented;
};
ProgramView ReadProgramView();

// The keys that answer the setup menu as --device, --port and --irq say.
std::string MenuAnswers(const Options& options);

// The machine the options ask for: its clock, the program's image, the cards' jumpers.
pc::MachineConfig MachineConfigFor(const Options& options);

constexpr int OutputFailedStatus = 1;

class Session {
public:
    Session(const Options& options, pc::Machine& machine);
    ~Session();
    bool Open(std::string& error);  // output files
    // The program's return code, or 2 on an abort; OutputFailedStatus when
    // the program ended well but an output file could not be written.
    int Run();

    // Called by the window for each retrace, on the CPU thread, with the
    // display frame (FrameCounter) it belongs to.
    using FrameSink = std::function<void(const pc::DisplayFrame&, uint16_t displayFrame)>;
    void SetFrameSink(FrameSink sink) { frameSink_ = std::move(sink); }

    // The output of the card the program set up: the one --wav records.
    pc::AudioOutput& ChosenCardOutput();
    // For --wav, --video or a player, the session takes the card's sound.
    bool takingSound() const { return !options_.wavFile.empty() || !options_.videoFile.empty() || relay_; }
    // In the window the card's sound the session takes is passed on here,
    // for the player.
    void SetAudioRelay(pc::AudioOutput* relay) { relay_ = relay; }

private:
    void OnRetrace(pc::Vga& vga, pc::Time when);
    void FlushCapture();
    void DrainSound();
    void Say(const std::string& message);
    void WriteTraceLine(const ProgramView& view);
    void ReportWriteFailure(const std::string& message);
    void CloseTextFiles();

    const Options& options_;
    pc::Machine& machine_;
    FrameSink frameSink_;

    WavWriter wav_;
    std::unique_ptr<VideoWriter> video_;
    std::unique_ptr<ProgressLine> progress_;
    pc::AudioOutput* relay_ = nullptr;
    FILE* trace_ = nullptr;
    FILE* console_ = nullptr;
    FILE* ioTrace_ = nullptr;

    bool writeFailed_ = false;
    bool haveLastFrame_ = false;
    uint16_t lastFrame_ = 0;
    bool keyPressed_ = false;
    std::unique_ptr<pc::DisplayFrame> pending_;  // the last picture of a captured frame number
    uint16_t pendingNumber_ = 0;
    pc::DisplayFrame scratch_;
};

}  // namespace host
