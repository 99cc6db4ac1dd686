// One run of the show on a machine: start-up keys, captures, the trace, the
// console and port logs, and the key press at a given display frame. The
// run stops at the first output that cannot be written, at a signal, and,
// headless, when the show waits on music that will never come.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "host/capture_writer.h"
#include "host/options.h"
#include "host/progress_line.h"
#include "host/row_wait_watch.h"
#include "host/stop_signals.h"
#include "host/video/video_recorder.h"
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

class Session {
public:
    Session(const Options& options, pc::Machine& machine);
    ~Session();
    // Opens the output files and makes sure captures can be written.
    bool Open(std::string& error);
    // The exit status: the program's return code, or one of host/exit_status.h.
    int Run();

    // Called by the window for each retrace, on the CPU thread, with the
    // display frame (FrameCounter) it belongs to.
    using FrameSink = std::function<void(const pc::DisplayFrame&, uint16_t displayFrame)>;
    void SetFrameSink(FrameSink sink) { frameSink_ = std::move(sink); }
    // Asked at each display frame whether a stop signal has come.
    void SetStopSource(std::function<StopSignal()> source) { stopSource_ = std::move(source); }

    // The output of the card the program set up: the one --wav records.
    pc::AudioOutput& ChosenCardOutput();
    // For --wav, --video or a player, the session takes the card's sound.
    bool takingSound() const { return !options_.wavFile.empty() || !options_.videoFile.empty() || relay_; }
    // In the window the card's sound the session takes is passed on here,
    // for the player.
    void SetAudioRelay(pc::AudioOutput* relay) { relay_ = relay; }

private:
    // Why the host ended the run early, and the status it ends with.
    struct Ending {
        int status;
        std::string message;
    };

    void OnRetrace(pc::Vga& vga);
    void OnNewFrame(const ProgramView& view, pc::Time when);
    void WatchForStop(pc::Time when);
    void FlushCapture();
    void DrainSound();
    // A message on its own line, past the progress line.
    void Say(const std::string& message);
    void CheckCaptures();
    void WriteTraceLine(const ProgramView& view);
    void CheckStream(FILE* file, const std::string& path);
    void CheckWav();
    // The first output that fails ends the run, with one message.
    void WriteFailed(const std::string& message);
    void End(int status, std::string message);
    void CloseFiles();
    void ReportWhatNeverCame() const;

    const Options& options_;
    pc::Machine& machine_;
    FrameSink frameSink_;
    std::function<StopSignal()> stopSource_;

    WavWriter wav_;
    std::unique_ptr<VideoRecorder> video_;
    std::unique_ptr<ProgressLine> progress_;
    pc::AudioOutput* relay_ = nullptr;
    FILE* trace_ = nullptr;
    FILE* console_ = nullptr;
    FILE* ioTrace_ = nullptr;

    bool writeFailed_ = false;
    std::optional<Ending> ending_;
    int signalsSeen_ = 0;
    pc::Time signalAt_ = 0;
    RowWaitWatch rowWatch_;

    bool haveLastFrame_ = false;
    uint16_t lastFrame_ = 0;
    bool keyPressed_ = false;
    std::set<uint32_t> shownCaptures_;
    std::unique_ptr<CaptureWriter> captures_;    // with --capture-frames
    std::unique_ptr<pc::DisplayFrame> pending_;  // the last picture of a captured frame number
    uint16_t pendingNumber_ = 0;
    pc::DisplayFrame scratch_;
};

}  // namespace host
