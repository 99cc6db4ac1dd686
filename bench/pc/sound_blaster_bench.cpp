// The Sound Blaster Pro in stereo at 20,000 bytes a second, taking its
// bytes through DMA channel 1: one emulated second of output per iteration,
// with the clock advancing in bus-access-sized steps as the machine does.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/dma.h"
#include "pc/sound_blaster/sound_blaster.h"

namespace {

constexpr uint16_t Base = 0x220;
// One iteration is 1 s / 2 us = 500,000 steps of the clock.
constexpr pc::Time Step = 2 * pc::Microsecond;
constexpr pc::Time DrainEvery = 14 * pc::Millisecond;  // about one display frame

void StereoSecond(benchmark::State& state) {
    pc::Timeline time;
    pc::PhysicalMemory memory;
    pc::PortBus bus;
    pc::Dma dma(memory);
    pc::SoundBlaster card({true, Base, 7, true}, time, dma, [](int) {});
    dma.Attach(bus);
    card.Attach(bus);
    dma.Reset();
    card.Reset();
    // The 4096 bytes start at 0x20000, where DMA page 2 and offset 0 point below. As 7 is odd,
    // each run of 256 bytes holds every byte value once.
    for (uint32_t i = 0; i < 4096; ++i) memory.Write8(0x20000 + i, static_cast<uint8_t>(i * 7));

    bus.Out(Base + pc::SoundBlaster::MixerIndexOffset, 0x0E);
    bus.Out(Base + pc::SoundBlaster::MixerDataOffset, 0x22);
    bus.Out(Base + pc::SoundBlaster::ResetOffset, 1);
    bus.Out(Base + pc::SoundBlaster::ResetOffset, 0);
    // Speaker on, then time constant 0xCE = 206: 1,000,000 / (256 - 206) = 20,000 bytes a second,
    // so stereo gets 10,000 a side.
    for (uint8_t b : {0xD1, 0x40, 0xCE}) bus.Out(Base + pc::SoundBlaster::WriteOffset, b);
    // Channel 1 stays masked until the last write. The write to 0x0C resets the byte flip-flop, so
    // the pairs written to 0x02 and 0x03 land as low byte, then high byte. The count 0x0FFF is one
    // less than the 4096 bytes, and mode 0x59 reloads address and count at the end, so the buffer
    // loops.
    for (auto [port, value] : std::vector<std::pair<uint16_t, uint8_t>>{{0x0A, 0x05},
                                                                        {0x0B, 0x59},
                                                                        {0x0C, 0},
                                                                        {0x02, 0},
                                                                        {0x02, 0},
                                                                        {0x83, 2},
                                                                        {0x03, 0xFF},
                                                                        {0x03, 0x0F},
                                                                        {0x0A, 0x01}}) {
        bus.Out(port, value);
    }
    // The block length, again 4096 - 1, has to be in place before 0x90 starts the auto-initialised
    // transfer, which then runs on through the iterations.
    for (uint8_t b : {0x48, 0xFF, 0x0F, 0x90}) bus.Out(Base + pc::SoundBlaster::WriteOffset, b);

    std::vector<int16_t> heard(pc::AudioRing::DefaultCapacity);
    size_t samples = 0;
    for (auto _ : state) {
        const pc::Time end = time.now() + pc::Second;
        // 71 drains fit into a second (71 x 14 ms = 994 ms); the last 6 ms are left to the next
        // iteration's first drain.
        pc::Time nextDrain = time.now() + DrainEvery;
        while (time.now() < end) {
            time.AdvanceTo(time.now() + Step);
            if (time.now() >= nextDrain) {
                card.output().CatchUp();
                samples += card.output().ring.Read(heard.data(), heard.size());
                nextDrain += DrainEvery;
            }
        }
    }
    benchmark::DoNotOptimize(heard.data());
    state.counters["samples"] = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
    state.counters["emulated_seconds"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(StereoSecond)->Unit(benchmark::kMillisecond);

}  // namespace
