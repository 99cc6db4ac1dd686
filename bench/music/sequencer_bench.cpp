// Sequencing without mixing: the ticks of a busy module, with a new row
// every third tick and effects on every channel.
#include <benchmark/benchmark.h>

#include "music/module/module_loader.h"
#include "music/sequencer.h"
#include "tests/music/program_reset.h"
#include "tests/music/s3m_builder.h"
#include "tests/music/test_memory.h"

namespace {

using namespace music_test;

constexpr uint16_t ModuleSegment = 0x2000;

// Every cell of every row has a note, a volume and an effect.
ModulePlan BusyModule(int channels) {
    ModulePlan plan;
    plan.channelSettings.clear();
    for (int channel = 0; channel < channels; ++channel)
        plan.channelSettings.push_back(static_cast<uint8_t>(channel % 16));
    plan.speed = 3;
    plan.orders = {0, 1, 0xFF};
    Instrument instrument;
    instrument.sample = SquareWave(4000);
    plan.instruments = {instrument, instrument};
    const char commands[] = {'D', 'E', 'F', 'G', 'H', 'J', 'K', 'L', 'Q'};
    plan.patterns.resize(2);
    for (Pattern& pattern : plan.patterns) {
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < channels; ++channel) {
                const char command = commands[(row + channel) % sizeof commands];
                pattern.At(row, On(channel)
                                    .Note(NoteByte(3 + row % 3, (row + channel) % 12), 1 + channel % 2)
                                    .Volume(static_cast<uint8_t>(20 + row % 40))
                                    .Command(command, 0x23));
            }
        }
    }
    return plan;
}

void SequenceTicks(benchmark::State& state) {
    ResetProgramState();
    ClearMemory();
    PlaceModule(BuildS3m(BusyModule(static_cast<int>(state.range(0)))).bytes, ModuleSegment);
    music::LoadModule(ModuleSegment);
    music::StartSequencer();
    for (auto _ : state) music::Tick();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(SequenceTicks)->Arg(8)->Arg(32);

}  // namespace
