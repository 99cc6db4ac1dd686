/*
 * Plays a module on the emulated GUS by letting time pass in short steps and handing the sound
 * rendered in each to the sink. Port accesses go to the row watch, which reports rows back through
 * NoteRow. NoteRow may pull the target frame in when the song ends, and the loop in Run stops once
 * that many frames have been passed on. Result moves the outcome out, so it is asked for once,
 * after the run.
 */
#include "host/play/gus_session.h"

#include <algorithm>
#include <utility>

#include "host/play/gus_row_watch.h"
#include "host/play/program_block.h"
#include "host/play/song_end.h"
#include "music/music_call.h"
#include "pc/machine.h"
#include "platform/memory.h"

namespace play {

namespace {

using music::MusicCall;
namespace Function = music::MusicFunction;

// Where the machine's card sits, and what the program is told.
constexpr uint8_t GusDeviceCode = 0x01;
constexpr uint16_t CardPort = 0x240;
constexpr uint8_t CardIrq = 5;

constexpr pc::Time DrainInterval = 10 * pc::Millisecond;
constexpr pc::Time SilenceLimit = 2 * pc::Second;
constexpr double LongestSong = 3600;

class GusSession {
public:
    GusSession(pc::Machine& machine, const PlayOptions& options, const SoundSink& sink, size_t moduleBytes)
        : machine_(machine),
          options_(options),
          sink_(sink),
          moduleBytes_(moduleBytes),
          watch_(CardPort, [this](pc::Time time) { return FrameAt(time); }, [this](const RowStart& row) { NoteRow(row); }) {
        // The observer and the watch's callbacks hold this session's address, so it must stay
        // where it was built while the machine runs.
        machine_.SetPortObserver([this](const pc::PortAccess& access) { watch_.See(access); });
    }

    // The program entry.
    void Run() {
        ShrinkProgramBlock(moduleBytes_);
        MusicCall(Function::Initialise, {.deviceCode = GusDeviceCode, .port = CardPort, .irq = CardIrq});
        MusicCall(Function::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
        pc::AudioOutput& output = machine_.gusOutput();
        // Sound from before the start is dropped, so that the first frame read from the ring
        // belongs to frame 0 of the rows.
        output.ring.Discard();
        result_.frameRate = output.sampleRate;
        target_ = static_cast<uint64_t>(options_.seconds.value_or(LongestSong) * result_.frameRate);
        start_ = machine_.now();
        // Read before start, which takes this row itself. The watch does not report it, so Run
        // notes it after the call.
        const RowStart first = NextRowStart(0);
        watch_.Start(start_);
        MusicCall(Function::StartPlayback);
        NoteRow(first);
        while (result_.frames < target_) {
            const pc::Time until = machine_.now() + DrainInterval;
            while (machine_.now() < until) machine_.Idle(until - machine_.now());
            if (machine_.now() - watch_.lastEntry() > SilenceLimit) {
                result_.error = "the card's timer stopped interrupting";
                break;
            }
            Hear(output);
        }
        watch_.Stop();
        MusicCall(Function::StopPlayback);
    }

    PlayResult Result() {
        // The row that ends the song begins at the target frame, just past the last one passed on,
        // so it is dropped here.
        std::erase_if(result_.rows, [&](const RowStart& row) { return row.frame >= result_.frames; });
        return std::move(result_);
    }

private:
    // The output is rendered as emulated time passes: its frames count the
    // time since start.
    uint64_t FrameAt(pc::Time time) const {
        // At 38,587.5 frames a second, half a second gives 19,293: the fraction is cut off.
        return static_cast<uint64_t>(static_cast<double>(time - start_) / pc::Second * result_.frameRate);
    }

    void NoteRow(const RowStart& row) {
        result_.rows.push_back(row);
        // The target only ever moves earlier. With a length given in seconds the song's end is not
        // even asked for.
        if (!options_.seconds && songEnd_.Reached(row) && row.frame < target_) target_ = row.frame;
    }

    // Passes on what the card has played, up to the end. Until the song's
    // end is known, only as far as the rows seen: the row that ends it shows
    // one interrupt after it began.
    void Hear(pc::AudioOutput& output) {
        // With 1,000 frames passed on and the last interrupt at frame 1,500, at most 500 go out
        // now, even if the ring holds 800.
        const uint64_t known = options_.seconds ? target_ : std::min(target_, FrameAt(watch_.lastEntry()));
        if (known <= result_.frames) return;
        const size_t channels = static_cast<size_t>(output.channels);
        const uint64_t available = output.ring.Available() / channels;
        samples_.resize(std::min(available, known - result_.frames) * channels);
        const uint64_t frames = output.ring.Read(samples_.data(), samples_.size()) / channels;
        if (frames > 0) sink_(samples_.data(), frames * channels, HeardFormat(output));
        result_.frames += frames;
    }

    pc::Machine& machine_;
    const PlayOptions& options_;
    const SoundSink& sink_;
    size_t moduleBytes_;
    GusRowWatch watch_;
    PlayResult result_;
    SongEnd songEnd_;
    pc::Time start_ = 0;
    uint64_t target_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace

PlayResult PlayOnGus(const std::vector<uint8_t>& module, const PlayOptions& options, const SoundSink& sink) {
    pc::MachineConfig config;
    config.moduleImage = module;
    pc::Machine machine(config);
    GusSession session(machine, options, sink, module.size());
    machine.Run([&] { session.Run(); });
    // An aborted run reports no rows and no frames, only the machine's message, whatever the sink
    // has already had.
    if (machine.aborted()) return PlayResult{{}, 0, 0, machine.abortMessage()};
    return session.Result();
}

}  // namespace play
