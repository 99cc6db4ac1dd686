// The GF1 rendering one emulated second under a module's load: voices
// playing looped and one-shot samples, a row of new notes with volume ramps
// every 120 ms and frequency and volume changes at every 20 ms tick, as the
// music system drives the card. The counter x_realtime is emulated seconds
// per second of host time.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/gf1/gf1.h"
#include "pc/gf1/port_client.h"

namespace {

using pc::Time;

constexpr uint16_t Base = 0x240;
constexpr int SampleCount = 12;
constexpr uint32_t SampleBytes = 2048;
constexpr Time Tick = 20 * pc::Millisecond;
constexpr int TicksPerRow = 6;
constexpr int TicksPerSecond = 50;

class Card {
public:
    explicit Card(int activeVoices) : gus_(pc::GusJumpers{}, time_, [](int) {}) {
        gus_.Attach(bus_);
        gus_.Reset();
        port_.Write8(0x4C, 0x07);
        port_.Write8(0x0E, static_cast<uint8_t>(0xC0 | (activeVoices - 1)));
        port_.Out(pc::Gf1::MixControlPort, 0x09);
        for (uint32_t a = 0; a < SampleCount * SampleBytes; ++a) {
            port_.Poke(a, static_cast<uint8_t>((a * 37) ^ (a >> 3)));
        }
    }

    // A new note: turned down, restarted from its sample, ramped up.
    void StartNote(int voice, int sample, uint16_t frequency) {
        port_.Select(voice);
        port_.Write8(0x0D, 0x03);
        port_.Write8(0x00, 0x03);
        const uint32_t start = static_cast<uint32_t>(sample) * SampleBytes;
        const bool looped = sample % 3 != 0;
        port_.WriteAddress(0x0A, start);
        port_.WriteAddress(0x02, start + SampleBytes / 4);
        port_.WriteAddress(0x04, start + SampleBytes - 1);
        port_.Write16(0x01, frequency);
        port_.Write8(0x0C, static_cast<uint8_t>(voice % 2 ? 12 : 3));
        RampTo(0xE0);
        port_.Write8(0x00, looped ? 0x08 : 0x00);
    }
    // The effects between rows: a vibrato step and a volume slide.
    void Touch(int voice, uint16_t frequency, uint8_t volumeHigh) {
        port_.Select(voice);
        port_.Write16(0x01, frequency);
        RampTo(volumeHigh);
    }

    void AdvanceBy(Time t) { time_.AdvanceTo(time_.now() + t); }
    size_t DrainOutput() {
        gus_.output().CatchUp();
        return gus_.output().ring.Discard();
    }

private:
    void RampTo(uint8_t target) {
        port_.Write8(0x0D, 0x03);
        const uint8_t current = port_.Read8(0x09);
        if (current == target) return;
        port_.Write8(0x07, current < target ? current : target);
        port_.Write8(0x08, current < target ? target : current);
        port_.Write8(0x06, 0x3F);
        port_.Write8(0x0D, current < target ? 0x00 : 0x40);
    }
    pc::Timeline time_;
    pc::PortBus bus_;
    pc::Gf1 gus_;
    pc::Gf1PortClient port_{bus_, Base};
};

// Arguments: voices playing, active voices.
void BM_Gf1OneEmulatedSecond(benchmark::State& state) {
    const int playing = static_cast<int>(state.range(0));
    Card card(static_cast<int>(state.range(1)));
    int tick = 0;
    size_t frames = 0;
    for (auto _ : state) {
        for (int t = 0; t < TicksPerSecond; ++t, ++tick) {
            for (int v = 0; v < playing; ++v) {
                const uint16_t frequency = static_cast<uint16_t>(300 + 90 * v + 7 * (tick % 5));
                if (tick % TicksPerRow == 0) {
                    card.StartNote(v, (v + tick / TicksPerRow) % SampleCount, frequency);
                } else {
                    card.Touch(v, frequency, static_cast<uint8_t>(0xC0 + (tick * 5 + v * 11) % 0x30));
                }
            }
            card.AdvanceBy(Tick);
            frames += card.DrainOutput() / 2;
        }
    }
    benchmark::DoNotOptimize(frames);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Gf1OneEmulatedSecond)
    ->Args({8, 16})  // the show's module
    ->Args({16, 16})
    ->Args({32, 32})
    ->Unit(benchmark::kMillisecond);

}  // namespace
