#include "host/session.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "display/frame_timer.h"
#include "display/palette_fader.h"
#include "display/video_mode.h"
#include "host/capture_writer.h"
#include "host/exit_status.h"
#include "host/frame_files.h"
#include "host/frame_list.h"
#include "host/key_mapping.h"
#include "host/replacing_file.h"
#include "host/video_file.h"
#include "music/player_state.h"
#include "show/device_config.h"
#include "show/program_main.h"
#include "show/show_script.h"

namespace host {

namespace {

// After a stop signal's key, how long the program may take to end by
// itself before the run is stopped where it is.
constexpr pc::Time StopGrace = 2 * pc::Second;

std::string SignalName(int number) {
    if (number == SIGINT) return "SIGINT";
    if (number == SIGTERM) return "SIGTERM";
    return "signal " + std::to_string(number);
}

std::string CannotWrite(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

}  // namespace

ProgramView ReadProgramView() {
    return ProgramView{display::FrameCounter, music::RowCounter, display::Brightness, show::CurrentEvent,
                       display::PresentedFrames};
}

// The setup menu's keys for --device, --port and --irq; without --port or
// --irq the answer is where the chosen card's jumpers put it.
std::string MenuAnswers(const Options& options) {
    static constexpr uint8_t Irqs[] = {2, 3, 5, 7, 11, 15};
    if (options.device.empty()) return "";
    if (options.device == "none") return "4";
    const bool gus = options.device == "gus";
    std::string keys = gus ? "3" : options.device == "sb" ? "1" : "2";
    const CardJumpers& card = gus ? options.gus : options.sb;
    const uint16_t port = options.port.value_or(card.port);
    const uint8_t irq = options.irq.value_or(card.irq);
    // A card jumpered where the menu offers no key is answered with the nearest offer.
    const int portKey = std::clamp((port - 0x200) / 0x10, 1, 6);
    int irqKey = 1;
    for (int k = 0; k < 6; ++k) {
        if (Irqs[k] == irq) irqKey = k + 1;
    }
    keys += static_cast<char>('0' + portKey);
    keys += static_cast<char>('0' + irqKey);
    return keys;
}

Session::Session(const Options& options, pc::Machine& machine) : options_(options), machine_(machine) {
    if (!options_.captureFrames.empty()) captures_ = std::make_unique<CaptureWriter>();
}

Session::~Session() {
    for (FILE* f : {trace_, console_, ioTrace_}) {
        if (f) std::fclose(f);
    }
}

bool Session::Open(std::string& error) {
    auto open = [&](const std::string& path, FILE*& file) {
        if (path.empty()) return true;
        file = std::fopen(path.c_str(), "w");
        if (!file) error = CannotWrite(path);
        return file != nullptr;
    };
    if (!open(options_.traceFile, trace_) || !open(options_.consoleFile, console_) ||
        !open(options_.ioTraceFile, ioTrace_)) {
        return false;
    }
    if (!options_.wavFile.empty() && !wav_.Open(options_.wavFile, error)) return false;
    if (!options_.captureFrames.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.captureDir, ec);
        if (ec) {
            error = "cannot make the capture folder " + options_.captureDir + ": " + ec.message();
            return false;
        }
        // A folder that takes no files fails the run now, not at its first capture.
        ReplacingFile probe((std::filesystem::path(options_.captureDir) / "capture").string());
        if (!probe.Open()) {
            error = "cannot write captures into " + options_.captureDir + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!options_.videoFile.empty()) {
        video_ = OpenVideoFile(options_, error);
        if (!video_) return false;
    }
    return true;
}

// Whichever way the menu was answered: by --device, by --keys or in the
// window. Until it is, the Sound Blaster's (silent) output stands in.
pc::AudioOutput& Session::ChosenCardOutput() {
    return show::DeviceCode == show::GravisUltrasound ? machine_.gusOutput() : machine_.soundBlasterOutput();
}

void Session::End(int status, std::string message) {
    if (!ending_) ending_ = Ending{status, std::move(message)};
}

void Session::Say(const std::string& message) {
    if (progress_) progress_->Finish();  // the line comes back at its next update
    std::fprintf(stderr, "trichrome: %s\n", message.c_str());
}

void Session::WriteFailed(const std::string& message) {
    if (writeFailed_) return;
    Say(message);
    writeFailed_ = true;
    End(OutputFailedStatus, "");
    machine_.RequestStop();
}

void Session::CheckStream(FILE* file, const std::string& path) {
    if (std::ferror(file)) WriteFailed(CannotWrite(path));
}

void Session::CheckWav() {
    if (!wav_.failed()) return;
    std::string error;
    wav_.Close(error);  // the header now says what the file holds
    WriteFailed(error);
}

// The card's sound, taken once a retrace for the WAV, the video and, in the
// window, the player.
void Session::DrainSound() {
    pc::AudioOutput& card = ChosenCardOutput();
    const std::span<const int16_t> taken = wav_.Drain(card, relay_);
    CheckWav();
    if (video_) video_->AddSound(taken.data(), taken.size(), card.format(), card.newestFrameTime);
}

// A capture's failure shows a few frames after it happened: the run stops
// there, as at any output's failure.
void Session::CheckCaptures() {
    if (!captures_) return;
    if (const auto failure = captures_->Failure()) WriteFailed(*failure);
}

void Session::WriteTraceLine(const ProgramView& view) {
    std::fprintf(trace_, "{\"frame\":%u,\"row\":%u,\"brightness\":%d,\"event\":%d,\"presented\":%" PRIu32 "}\n",
                 view.frame, view.row, view.brightness, view.event, view.presented);
    CheckStream(trace_, options_.traceFile);
}

void Session::FlushCapture() {
    if (!pending_) return;
    shownCaptures_.insert(pendingNumber_);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06u.png", pendingNumber_);
    const auto path = std::filesystem::path(options_.captureDir) / name;
    if (writeFailed_) {
        // the run is ending; nothing more is written
    } else if (options_.captureView == View::Mixed) {
        // The view is drawn on the writer's threads too.
        auto frame = std::make_shared<const pc::DisplayFrame>(std::move(*pending_));
        captures_->Queue(
            [path = path.string(), frame](std::string& error) { return WriteMixedFramePng(path, *frame, &error); });
    } else if (pending_->textMode) {
        Say("display frame " + std::to_string(pendingNumber_) + " was in text mode; not captured");
    } else {
        captures_->WriteIndexedPng(path.string(), pending_->width, pending_->height, std::move(pending_->pixels),
                                   pending_->dac);
    }
    pending_.reset();
}

// A display frame is the retrace at which FrameCounter reads its number; a
// number that several retraces share (before the frame timer runs) is
// captured at the last of them.
void Session::OnRetrace(pc::Vga& vga) {
    const pc::Time when = machine_.now();
    if (takingSound()) DrainSound();
    CheckCaptures();
    const ProgramView view = ReadProgramView();
    if (!haveLastFrame_ || view.frame != lastFrame_) OnNewFrame(view, when);
    if (options_.captureFrames.count(view.frame)) {
        if (!pending_) pending_ = std::make_unique<pc::DisplayFrame>();
        vga.ScanOut(*pending_);
        pendingNumber_ = view.frame;
    }
    if (frameSink_ || video_) {
        vga.ScanOut(scratch_);
        if (video_) video_->AddPicture(scratch_);
        if (frameSink_) frameSink_(scratch_, view.frame);
    }
    WatchForStop(when);
}

void Session::OnNewFrame(const ProgramView& view, pc::Time when) {
    FlushCapture();
    if (trace_ && haveLastFrame_) WriteTraceLine(view);
    if (progress_) progress_->Update(view.frame, when);
    // At the first frame shown from N on: FrameCounter can skip a number, or
    // wrap past it.
    const bool wrapped = haveLastFrame_ && view.frame < lastFrame_;
    if (options_.keyAt && !keyPressed_ && (view.frame >= *options_.keyAt || wrapped)) {
        machine_.PressKey(KeyForCharacter(' '));
        keyPressed_ = true;
    }
    haveLastFrame_ = true;
    lastFrame_ = view.frame;
    // Headless, nothing but --key-at will ever press a key.
    const bool keyComing = options_.keyAt && !keyPressed_;
    if (options_.headless && !keyComing && rowWatch_.Stalled(view.event, view.row, when)) {
        End(BadRunStatus, "no music row for " + std::to_string(RowWaitWatch::Limit / pc::Second) +
                              " s while the show waits for row " + std::to_string(rowWatch_.awaitedRow()) + ": " +
                              SilentCardReason(options_, machine_.pic()));
        machine_.RequestStop();
    }
}

// A stop signal ends the run as a key does: the menu and the show both end
// on Esc after their current frame. A second signal, or a program that
// does not end in time, stops it where it is; the files are whole either way.
void Session::WatchForStop(pc::Time when) {
    if (!stopSource_) return;
    const StopSignal signal = stopSource_();
    if (signalsSeen_ == 0 && signal.count > 0) {
        End(SignalStatus(signal.number), "stopped by " + SignalName(signal.number));
        machine_.PressKey(KeyForCharacter('\x1B'));
        signalAt_ = when;
    } else if (signalsSeen_ > 0 && (signal.count > signalsSeen_ || when - signalAt_ > StopGrace)) {
        machine_.RequestStop();
    }
    signalsSeen_ = signal.count;
}

int Session::Run() {
    machine_.SetRetraceObserver([this](pc::Vga& vga) { OnRetrace(vga); });
    if (console_) {
        // Seldom written, so flushed at once: a failure shows at the byte.
        machine_.SetConsoleObserver([this](uint8_t c) {
            std::fputc(c, console_);
            std::fflush(console_);
            CheckStream(console_, options_.consoleFile);
        });
    }
    if (ioTrace_) {
        machine_.SetPortObserver([this](const pc::PortAccess& a) {
            std::fprintf(ioTrace_, "%" PRIu64 " %s %04X %02X\n", a.time / pc::Nanosecond, a.write ? "out" : "in",
                         a.port, a.value);
            CheckStream(ioTrace_, options_.ioTraceFile);
        });
    }
    for (char c : MenuAnswers(options_) + options_.keys) machine_.PressKey(KeyForCharacter(c));
    const bool longWork = !options_.videoFile.empty() || !options_.captureFrames.empty() || !options_.wavFile.empty();
    if (FILE* terminal = ProgressLine::Terminal(options_.headless && !options_.quiet && longWork)) {
        progress_ = std::make_unique<ProgressLine>(
            terminal, std::min<uint32_t>(ShowLengthFrames, options_.keyAt.value_or(ShowLengthFrames)));
    }
    const int code = machine_.Run(show::ProgramMain);
    FlushCapture();
    if (captures_) {
        captures_->Finish();
        CheckCaptures();
    }
    if (takingSound()) {
        DrainSound();
        std::string error;
        if (!options_.wavFile.empty() && !wav_.Close(error)) WriteFailed(error);
        if (video_ && !video_->Close(error)) WriteFailed(error);
    }
    if (progress_) progress_->Finish();
    CloseFiles();
    WatchForStop(machine_.now());                 // a signal while the files were closed
    if (writeFailed_) return OutputFailedStatus;  // already said
    if (ending_) {
        std::fprintf(stderr, "trichrome: %s\n", ending_->message.c_str());
    } else if (machine_.aborted()) {
        std::fprintf(stderr, "trichrome: %s\n", machine_.abortMessage().c_str());
    }
    ReportWhatNeverCame();
    return ending_ ? ending_->status : code;
}

// Frames asked for that the run never showed (past its end, or numbers
// FrameCounter skipped), and a --key-at the show never reached.
void Session::ReportWhatNeverCame() const {
    std::set<uint32_t> missed;
    std::set_difference(options_.captureFrames.begin(), options_.captureFrames.end(), shownCaptures_.begin(),
                        shownCaptures_.end(), std::inserter(missed, missed.end()));
    if (!missed.empty()) {
        std::fprintf(stderr, "trichrome: %zu frame%s never shown, so not captured: %s (the run ended at frame %u)\n",
                     missed.size(), missed.size() == 1 ? " was" : "s were", FormatFrameList(missed).c_str(),
                     lastFrame_);
    }
    if (options_.keyAt && !keyPressed_ && !ending_ && !machine_.aborted()) {
        std::fprintf(stderr, "trichrome: the show ended by itself at frame %u, before --key-at %u\n", lastFrame_,
                     *options_.keyAt);
    }
}

void Session::CloseFiles() {
    const std::pair<FILE**, const std::string*> files[] = {
        {&trace_, &options_.traceFile}, {&console_, &options_.consoleFile}, {&ioTrace_, &options_.ioTraceFile}};
    for (const auto& [file, path] : files) {
        if (!*file) continue;
        const bool ok = !std::ferror(*file);
        if (std::fclose(*file) != 0 || !ok) WriteFailed(CannotWrite(*path));
        *file = nullptr;
    }
}

}  // namespace host
