#include "host/play/play_session.h"

#include <utility>

#include "host/play/first_buffer.h"
#include "host/play/gus_session.h"
#include "host/play/program_block.h"
#include "host/play/song_end.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sb/output_buffer.h"
#include "pc/machine.h"
#include "platform/memory.h"

namespace play {

namespace {

using music::MusicCall;
namespace Function = music::MusicFunction;

// Where the machine's card sits, and what the program is told.
constexpr uint16_t CardPort = 0x220;
constexpr uint8_t CardIrq = 7;
constexpr uint8_t RateIndex20000 = 5;
constexpr uint32_t ByteRate = 20000;

// Polls this often see fewer new frames than the shortest tick has (49 at
// 5,000 frames a second and tempo 255), so that each poll starts a row at
// most.
constexpr pc::Time PollInterval = pc::Millisecond;
constexpr pc::Time SilenceLimit = 2 * pc::Second;
constexpr double LongestSong = 3600;

struct Card {
    uint8_t deviceCode;
    int channels;
};

Card CardFor(Device device) {
    return device == Device::SoundBlasterPro ? Card{0xC2, 2} : Card{0x40, 1};
}

class Session {
public:
    Session(pc::Machine& machine, const PlayOptions& options, const SoundSink& sink, size_t moduleBytes)
        : machine_(machine), options_(options), sink_(sink), card_(CardFor(options.device)), moduleBytes_(moduleBytes) {
        result_.frameRate = static_cast<double>(ByteRate) / card_.channels;
        target_ = static_cast<uint64_t>(options.seconds.value_or(LongestSong) * result_.frameRate);
    }

    // The program entry.
    void Run(const FirstBuffer& first) {
        ShrinkProgramBlock(moduleBytes_);
        MusicCall(Function::Initialise,
                  {.deviceCode = card_.deviceCode, .port = CardPort, .irq = CardIrq, .rateIndex = RateIndex20000});
        MusicCall(Function::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
        const uint16_t rowsBefore = music::RowCounter;
        MusicCall(Function::StartPlayback);
        if (!Agrees(first, rowsBefore)) {
            result_.error = "the first buffer's rows do not agree with the sequencer's own";
        } else {
            result_.rows = first.rows;
            songEnd_ = first.songEnd;
            if (!options_.seconds && first.endFrame) target_ = *first.endFrame;
            Listen();
        }
        MusicCall(Function::StopPlayback);
    }

    PlayResult Result() {
        std::erase_if(result_.rows, [&](const RowStart& row) { return row.frame >= result_.frames; });
        return std::move(result_);
    }

    uint64_t FirstBufferFrames() const { return music::DmaBufferBytes / card_.channels; }

private:
    bool Agrees(const FirstBuffer& first, uint16_t rowsBefore) const {
        const RowStart now = NextRowStart(0);
        return music::RowCounter - rowsBefore == static_cast<int>(first.rows.size()) && now.order == first.next.order &&
               now.row == first.next.row && music::SamplesLeftInTick == first.framesLeftInTick;
    }

    void NoteRow(const RowStart& row) {
        result_.rows.push_back(row);
        if (!options_.seconds && songEnd_.Reached(row) && row.frame < target_) target_ = row.frame;
    }

    void Listen() {
        mixed_ = FirstBufferFrames();
        fill_ = music::FillPosition;
        pc::Time lastSound = machine_.now();
        while (result_.frames < target_) {
            Wait(PollInterval);
            Poll();
            if (Hear()) {
                lastSound = machine_.now();
            } else if (machine_.now() - lastSound > SilenceLimit) {
                result_.error = "the card stopped playing";
                return;
            }
        }
    }

    // Emulated time passes as while the show renders a frame.
    void Wait(pc::Time span) {
        const pc::Time until = machine_.now() + span;
        while (machine_.now() < until) machine_.Idle(until - machine_.now());
    }

    void Poll() {
        RowStart next = NextRowStart(0);
        const uint16_t rowsBefore = music::RowCounter;
        MusicCall(Function::Poll);
        const auto bytes = static_cast<uint16_t>(music::FillPosition - fill_) % music::DmaBufferBytes;
        fill_ = music::FillPosition;
        mixed_ += bytes / static_cast<uint64_t>(card_.channels);
        const int started = static_cast<uint16_t>(music::RowCounter - rowsBefore);
        if (started == 0) return;
        if (started > 1) result_.error = "more than one row started in one poll";
        next.frame = mixed_ - FramesSinceLastTick();
        NoteRow(next);
    }

    // Passes on what the card has played, up to the end; false when it
    // played nothing new.
    bool Hear() {
        pc::AudioOutput& output = machine_.soundBlasterOutput();
        const size_t channels = static_cast<size_t>(card_.channels);
        samples_.resize(output.ring.Available() / channels * channels);
        const size_t count = output.ring.Read(samples_.data(), samples_.size());
        const uint64_t frames = count / channels;
        const uint64_t wanted = frames < target_ - result_.frames ? frames : target_ - result_.frames;
        if (wanted > 0) sink_(samples_.data(), wanted * channels, HeardFormat(output));
        result_.frames += wanted;
        return frames > 0;
    }

    pc::Machine& machine_;
    const PlayOptions& options_;
    const SoundSink& sink_;
    Card card_;
    size_t moduleBytes_;
    PlayResult result_;
    SongEnd songEnd_;
    uint64_t target_ = 0;
    uint64_t mixed_ = 0;
    uint16_t fill_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace

SoundFormat HeardFormat(const pc::AudioOutput& output) {
    return {output.sampleRate, output.channels, output.bitsAsHeard};
}

PlayResult PlayModule(const std::vector<uint8_t>& module, const PlayOptions& options, const SoundSink& sink) {
    if (options.device == Device::Gus) return PlayOnGus(module, options, sink);
    pc::MachineConfig config;
    config.moduleImage = module;
    pc::Machine machine(config);
    Session session(machine, options, sink, module.size());
    const uint16_t mixRate = static_cast<uint16_t>(ByteRate / CardFor(options.device).channels);
    const FirstBuffer first = SequenceFirstBuffer(module, mixRate, session.FirstBufferFrames());
    machine.Run([&] { session.Run(first); });
    if (machine.aborted()) return PlayResult{{}, 0, 0, machine.abortMessage()};
    return session.Result();
}

}  // namespace play
