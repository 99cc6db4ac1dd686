#include "host/play/play_session.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/play/program_block.h"
#include "host/play/song_end.h"
#include "music/music_call.h"
#include "music/sb/mix_step.h"
#include "pc/machine.h"
#include "platform/memory.h"
#include "show/device_config.h"

namespace play {

namespace {

using music::MusicCall;
namespace Function = music::MusicFunction;

// What the program is told about the card: where the machine's jumpers put
// it by default.
struct Card {
    uint8_t deviceCode;
    uint16_t port;
    uint8_t irq;
    pc::AudioOutput& (pc::Machine::*output)();
    // The GUS's timer interrupt runs the ticks; the Sound Blasters run them
    // in the mix, which a poll moves on.
    bool timerDriven;
};

constexpr pc::SoundBlasterJumpers SoundBlasterCard;
constexpr pc::GusJumpers GusCard;

// In the order of Device.
constexpr Card Cards[] = {
    {music::MusicDevice::SoundBlaster, SoundBlasterCard.port, SoundBlasterCard.irq, &pc::Machine::soundBlasterOutput,
     false},
    {music::MusicDevice::SoundBlasterPro, SoundBlasterCard.port, SoundBlasterCard.irq, &pc::Machine::soundBlasterOutput,
     false},
    {music::MusicDevice::GravisUltrasound, GusCard.port, GusCard.irq, &pc::Machine::gusOutput, true},
};

// The Sound Blaster's mix moves on in polls this often, and the sound of
// either card is passed on as often. The mix refills what the DSP has
// played, one DMA buffer ahead (about 200 ms at the card's rate), so any
// interval well inside that gives the same sound; each poll costs the
// machine's work of a few port accesses and the mixer's of starting a run.
constexpr pc::Time PollInterval = 50 * pc::Millisecond;
constexpr pc::Time SilenceLimit = 2 * pc::Second;
constexpr double LongestSong = 3600;

class Session {
public:
    Session(pc::Machine& machine, const PlayOptions& options, const SoundSink& sink, size_t moduleBytes)
        : machine_(machine),
          options_(options),
          sink_(sink),
          card_(Cards[static_cast<int>(options.device)]),
          output_((machine.*card_.output)()),
          moduleBytes_(moduleBytes) {}
    ~Session() {
        if (current == this) current = nullptr;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The program entry.
    void Run() {
        ShrinkProgramBlock(moduleBytes_);
        MusicCall(
            Function::Initialise,
            {.deviceCode = card_.deviceCode, .port = card_.port, .irq = card_.irq, .rateIndex = show::MixRateIndex});
        MusicCall(Function::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
        output_.CatchUp();
        output_.ring.Discard();
        result_.frameRate = output_.sampleRate;
        target_ = static_cast<uint64_t>(options_.seconds.value_or(LongestSong) * result_.frameRate);
        start_ = lastTimerInterrupt_ = machine_.now();
        mixedAtStart_ = music::FramesMixed;
        if (card_.timerDriven) machine_.SetPortObserver([this](const pc::PortAccess& access) { NoteAccess(access); });
        current = this;
        music::RowStartHook = [] { current->StartRow(); };
        MusicCall(Function::StartPlayback);
        Listen();
        music::RowStartHook = nullptr;
        MusicCall(Function::StopPlayback);
    }

    PlayResult Result() {
        std::erase_if(result_.rows, [&](const RowStart& row) { return row.frame >= result_.frames; });
        return std::move(result_);
    }

private:
    // The session whose program runs: the music system's hook is a plain
    // function.
    static inline Session* current = nullptr;

    // Where the music has got to in the output, in frames since start. The
    // Sound Blaster mixes ahead of what is heard, and a tick runs where the
    // mix reaches it. The GUS renders as emulated time passes, and a tick
    // runs in its timer's interrupt, timed where the handler first asks the
    // card (its IRQ status).
    uint64_t MusicFrame() const {
        if (!card_.timerDriven) return static_cast<uint32_t>(music::FramesMixed - mixedAtStart_);
        return static_cast<uint64_t>(static_cast<double>(lastTimerInterrupt_ - start_) / pc::Second *
                                     result_.frameRate);
    }

    void NoteAccess(const pc::PortAccess& access) {
        if (!access.write && access.port == card_.port + pc::Gf1::IrqStatusPort) lastTimerInterrupt_ = access.time;
    }

    // The row is read after the hook; whether it ends the song is asked once
    // it has been, at the next row's start or when the session next looks,
    // before any of its sound is passed on.
    void StartRow() {
        SettleRow();
        startedRow_ = NextRowStart(MusicFrame());
    }

    void SettleRow() {
        if (!startedRow_) return;
        const RowStart row = *std::exchange(startedRow_, std::nullopt);
        result_.rows.push_back(row);
        if (!options_.seconds && songEnd_.Reached(row) && row.frame < target_) target_ = row.frame;
    }

    void Listen() {
        uint64_t lastFrame = MusicFrame();
        pc::Time lastMove = machine_.now();
        while (result_.frames < target_) {
            Wait(PollInterval);
            if (!card_.timerDriven) MusicCall(Function::Poll);
            SettleRow();
            const uint64_t frame = MusicFrame();
            if (frame != lastFrame) {
                lastFrame = frame;
                lastMove = machine_.now();
            } else if (machine_.now() - lastMove > SilenceLimit) {
                result_.error = "the card stopped playing the music";
                return;
            }
            Hear(std::min(target_, frame));
        }
    }

    // Emulated time passes as while the show renders a frame.
    void Wait(pc::Time span) {
        const pc::Time until = machine_.now() + span;
        while (machine_.now() < until) machine_.Idle(until - machine_.now());
    }

    // Passes on what the card has played, as far as the music has got: no
    // row that could end the song lies before it unseen.
    void Hear(uint64_t upTo) {
        if (upTo <= result_.frames) return;
        output_.CatchUp();
        const size_t channels = static_cast<size_t>(output_.channels);
        const uint64_t available = output_.ring.Available() / channels;
        samples_.resize(std::min(available, upTo - result_.frames) * channels);
        const uint64_t frames = output_.ring.Read(samples_.data(), samples_.size()) / channels;
        if (frames > 0) sink_(samples_.data(), frames * channels, HeardFormat(output_));
        result_.frames += frames;
    }

    pc::Machine& machine_;
    const PlayOptions& options_;
    const SoundSink& sink_;
    Card card_;
    pc::AudioOutput& output_;
    size_t moduleBytes_;
    PlayResult result_;
    SongEnd songEnd_;
    std::optional<RowStart> startedRow_;
    uint64_t target_ = 0;
    pc::Time start_ = 0;
    pc::Time lastTimerInterrupt_ = 0;
    uint32_t mixedAtStart_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace

SoundFormat HeardFormat(const pc::AudioOutput& output) {
    return {output.sampleRate, output.channels, output.bitsAsHeard};
}

PlayResult PlayModule(const std::vector<uint8_t>& module, const PlayOptions& options, const SoundSink& sink) {
    pc::MachineConfig config;
    config.moduleImage = module;
    pc::Machine machine(config);
    Session session(machine, options, sink, module.size());
    const int status = machine.Run([&] { session.Run(); });
    if (machine.aborted()) return PlayResult{{}, 0, 0, machine.abortMessage(), status};
    return session.Result();
}

}  // namespace play
