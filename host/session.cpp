#include "host/session.h"

#include <algorithm>
#include <cinttypes>
#include <filesystem>

#include "assets/module/show_module.h"
#include "display/frame_timer.h"
#include "display/palette_fader.h"
#include "display/video_mode.h"
#include "host/frame_files.h"
#include "host/key_mapping.h"
#include "music/player_state.h"
#include "show/device_config.h"
#include "show/program_main.h"
#include "show/show_script.h"

namespace host {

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

pc::MachineConfig MachineConfigFor(const Options& options) {
    pc::MachineConfig config;
    config.realTime = !options.headless;
    // The program's image: its module, which the loader places in its block.
    config.moduleImage.assign(assets::ShowModule, assets::ShowModule + assets::ShowModuleSize);
    // Where the cards' jumpers put them; the Pro also serves the mono choice.
    config.soundBlaster = {options.sb.present, options.sb.port, options.sb.irq, true};
    config.gus = {options.gus.present, options.gus.port, options.gus.irq};
    return config;
}

Session::Session(const Options& options, pc::Machine& machine) : options_(options), machine_(machine) {}

Session::~Session() {
    for (FILE* f : {trace_, console_, ioTrace_}) {
        if (f) std::fclose(f);
    }
}

bool Session::Open(std::string& error) {
    auto open = [&](const std::string& path, FILE*& file) {
        if (path.empty()) return true;
        file = std::fopen(path.c_str(), "w");
        if (!file) error = "cannot write " + path;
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
            error = "cannot create " + options_.captureDir;
            return false;
        }
    }
    if (!options_.videoFile.empty()) {
        const VideoFormat* format = ChooseVideoFormat(options_.videoFile, error);
        if (!format) return false;
        video_ = std::make_unique<VideoWriter>(*format, options_.view, options_.videoWidth, options_.videoHeight);
        if (!video_->Open(options_.videoFile, error)) return false;
    }
    return true;
}

// Whichever way the menu was answered: by --device, by --keys or in the
// window. Until it is, the Sound Blaster's (silent) output stands in.
pc::AudioOutput& Session::ChosenCardOutput() {
    return show::DeviceCode == show::GravisUltrasound ? machine_.gusOutput() : machine_.soundBlasterOutput();
}

void Session::Say(const std::string& message) {
    if (progress_) progress_->Finish();  // the line comes back at its next update
    std::fprintf(stderr, "trichrome: %s\n", message.c_str());
}

void Session::ReportWriteFailure(const std::string& message) {
    Say(message);
    writeFailed_ = true;
}

// The card's sound, taken once a retrace for the WAV, the video and, in the
// window, the player.
void Session::DrainSound() {
    pc::AudioOutput& card = ChosenCardOutput();
    const std::span<const int16_t> taken = wav_.Drain(card, relay_);
    if (video_) video_->AddSound(taken.data(), taken.size(), card.format(), card.newestFrameTime);
}

void Session::WriteTraceLine(const ProgramView& view) {
    std::fprintf(trace_, "{\"frame\":%u,\"row\":%u,\"brightness\":%d,\"event\":%d,\"presented\":%" PRIu32 "}\n",
                 view.frame, view.row, view.brightness, view.event, view.presented);
}

void Session::FlushCapture() {
    if (!pending_) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06u.png", pendingNumber_);
    const auto path = std::filesystem::path(options_.captureDir) / name;
    if (options_.captureView == View::Mixed) {
        if (!WriteMixedFramePng(path.string(), *pending_)) ReportWriteFailure("cannot write " + path.string());
    } else if (pending_->textMode) {
        Say("display frame " + std::to_string(pendingNumber_) + " was in text mode; not captured");
    } else if (!WriteIndexedFramePng(path.string(), *pending_)) {
        ReportWriteFailure("cannot write " + path.string());
    }
    pending_.reset();
}

// A display frame is the retrace at which FrameCounter reads its number; a
// number that several retraces share (before the frame timer runs) is
// captured at the last of them.
void Session::OnRetrace(pc::Vga& vga, pc::Time when) {
    if (takingSound()) DrainSound();
    const ProgramView view = ReadProgramView();
    const bool newFrame = !haveLastFrame_ || view.frame != lastFrame_;
    if (newFrame) {
        FlushCapture();
        if (trace_ && haveLastFrame_) WriteTraceLine(view);
        if (progress_) progress_->Update(view.frame, when);
        haveLastFrame_ = true;
        lastFrame_ = view.frame;
        // At the first frame shown from N on: FrameCounter can skip a number.
        if (options_.keyAt && view.frame >= *options_.keyAt && !keyPressed_) {
            machine_.PressKey(KeyForCharacter(' '));
            keyPressed_ = true;
        }
    }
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
}

int Session::Run() {
    machine_.SetRetraceObserver([this](pc::Vga& vga, pc::Time when) { OnRetrace(vga, when); });
    if (console_) {
        machine_.SetConsoleObserver([this](uint8_t c) { std::fputc(c, console_); });
    }
    if (ioTrace_) {
        machine_.SetPortObserver([this](const pc::PortAccess& a) {
            std::fprintf(ioTrace_, "%" PRIu64 " %s %04X %02X\n", a.time / pc::Nanosecond, a.write ? "out" : "in",
                         a.port, a.value);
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
    if (takingSound()) {
        DrainSound();
        std::string error;
        if (!wav_.Close(error)) ReportWriteFailure(error);
        if (video_ && !video_->Close(error)) ReportWriteFailure(error);
    }
    if (progress_) progress_->Finish();
    CloseTextFiles();
    if (machine_.aborted()) {
        std::fprintf(stderr, "trichrome: %s\n", machine_.abortMessage().c_str());
    }
    return code == 0 && writeFailed_ ? OutputFailedStatus : code;
}

void Session::CloseTextFiles() {
    const std::pair<FILE**, const std::string*> files[] = {
        {&trace_, &options_.traceFile}, {&console_, &options_.consoleFile}, {&ioTrace_, &options_.ioTraceFile}};
    for (const auto& [file, path] : files) {
        if (!*file) continue;
        const bool ok = !std::ferror(*file);
        if (std::fclose(*file) != 0 || !ok) ReportWriteFailure("cannot write " + *path);
        *file = nullptr;
    }
}

}  // namespace host
