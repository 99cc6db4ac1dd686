// The window's picture on a machine without a GPU: a view made from a
// screen of the show's mode and scaled into the window's 4:3 area, as the
// window's thread does for every new screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host/view/screen_scaler.h"
#include "host/view/screen_view.h"

namespace {

pc::DisplayFrame ShowModeScreen() {
    pc::DisplayFrame frame;
    frame.textMode = false;
    frame.width = 320;
    frame.height = 400;
    frame.pixels.resize(320 * 400);
    std::mt19937 random(7);
    for (uint8_t& p : frame.pixels) p = static_cast<uint8_t>(random());
    for (uint8_t& level : frame.dac) level = static_cast<uint8_t>(random() % 64);
    return frame;
}

void MakeMixedView(benchmark::State& state) {
    const pc::DisplayFrame frame = ShowModeScreen();
    host::ViewRenderer views;
    host::ViewImage image;
    for (auto _ : state) {
        views.Render(frame, host::View::Mixed, image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(MakeMixedView);

// Into areas of 960 x 720 (the window's first size) and 1440 x 1080 (a full HD screen).
void ScaleMixedViewIntoWindow(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    host::ViewRenderer views;
    host::ViewImage image;
    views.Render(ShowModeScreen(), host::View::Mixed, image);
    std::vector<uint32_t> window(static_cast<size_t>(width) * height);
    host::ScreenScaler scaler;
    for (auto _ : state) {
        scaler.Nearest(image, width, height, window.data(), static_cast<size_t>(width));
        benchmark::DoNotOptimize(window.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * width * height);
}
BENCHMARK(ScaleMixedViewIntoWindow)->Args({960, 720})->Args({1440, 1080});

// The scanline view's 400 lines, mixed across lines into the window's 720.
void ScaleScanlineViewIntoWindow(benchmark::State& state) {
    host::ViewRenderer views;
    host::ViewImage image;
    views.Render(ShowModeScreen(), host::View::Scanlines, image);
    std::vector<uint32_t> window(960 * 720);
    host::ScreenScaler scaler;
    for (auto _ : state) {
        scaler.MixingLines(image, 960, 720, window.data(), 960);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(ScaleScanlineViewIntoWindow);

}  // namespace
