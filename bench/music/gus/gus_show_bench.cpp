// The show's whole module played through MusicCall on the emulated PC's
// GUS: the driver's interrupts, the sequencer and the GF1 rendering every
// voice, with the output drained as a listener would. The counter
// x_realtime is emulated seconds of music per second of host time.
#include <benchmark/benchmark.h>

#include "assets/module/show_module.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "pc/machine.h"
#include "platform/memory.h"

namespace {

using music::MusicCall;
namespace Function = music::MusicFunction;

constexpr uint16_t CardPort = 0x240;
constexpr uint8_t CardIrq = 5;
constexpr pc::Time LongestSong = 3600 * pc::Second;
constexpr pc::Time DrainInterval = 10 * pc::Millisecond;

// Plays until the song holds (speed 0); returns the emulated time it took.
pc::Time PlayWholeModule(pc::Machine& machine, size_t& frames) {
    pc::Time played = 0;
    machine.Run([&] {
        MusicCall(Function::Initialise, {.deviceCode = 0x01, .port = CardPort, .irq = CardIrq});
        MusicCall(Function::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
        const pc::Time start = machine.now();
        MusicCall(Function::StartPlayback);
        while (music::Speed != 0 && machine.now() - start < LongestSong) {
            const pc::Time until = machine.now() + DrainInterval;
            while (machine.now() < until) machine.Idle(until - machine.now());
            machine.gusOutput().CatchUp();
            frames += machine.gusOutput().ring.Discard() / 2;
        }
        played = machine.now() - start;
        MusicCall(Function::StopPlayback);
    });
    return played;
}

void BM_GusWholeShowModule(benchmark::State& state) {
    pc::MachineConfig config;
    config.moduleImage.assign(assets::ShowModule, assets::ShowModule + assets::ShowModuleSize);
    pc::Machine machine(config);
    size_t frames = 0;
    double emulatedSeconds = 0;
    for (auto _ : state) { emulatedSeconds += static_cast<double>(PlayWholeModule(machine, frames)) / pc::Second; }
    benchmark::DoNotOptimize(frames);
    state.counters["x_realtime"] = benchmark::Counter(emulatedSeconds, benchmark::Counter::kIsRate);
    state.counters["song_s"] = emulatedSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GusWholeShowModule)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
