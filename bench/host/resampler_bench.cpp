// The window's sound on its way to the device: a card's output resampled to
// 48 kHz, one device buffer at a time, as the audio thread does it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "host/audio_resampler.h"

namespace {

void ResampleDeviceBuffers(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const double inputRate = static_cast<double>(state.range(1));
    constexpr size_t BufferFrames = 512;
    host::Resampler resampler(channels, inputRate, 48000);
    std::vector<float> input(static_cast<size_t>(channels) * 4096);
    std::vector<float> output(static_cast<size_t>(channels) * BufferFrames);
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(0.5 * std::sin(0.01 * double(i)));
    for (auto _ : state) {
        resampler.Push(input.data(), resampler.InputNeeded(BufferFrames));
        benchmark::DoNotOptimize(resampler.Pull(output.data(), BufferFrames));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * BufferFrames));
}
// Mono and stereo at a Sound Blaster's rate; stereo at the GF1's with 14 voices.
BENCHMARK(ResampleDeviceBuffers)->Args({1, 22050})->Args({2, 22050})->Args({2, 44100});

}  // namespace
