// Host time of presenting a frame on the emulated VGA, and of one display
// frame of the show in virtual time (rendering, presentation, interrupts).
#include <benchmark/benchmark.h>

#include "display/frame_timer.h"
#include "display/palette_fader.h"
#include "display/video_mode.h"
#include "effects/blend_table.h"
#include "effects/first_texture.h"
#include "effects/floor_row_table.h"
#include "pc/machine.h"
#include "show/frame_loop.h"
#include "surfaces/sine_table.h"

namespace {

void PresentFrame(benchmark::State& state) {
    pc::Machine machine;
    machine.Run([&] {
        // Setting the mode once, ahead of the loop, keeps it out of the measured time.
        display::SetVideoMode();
        for (auto _ : state) display::PresentFrame();
    });
}
BENCHMARK(PresentFrame)->Unit(benchmark::kMicrosecond);

void DisplayFrame(benchmark::State& state) {
    pc::Machine machine;
    machine.Run([&] {
        // The textures, tables, video mode and timer are set up once before the loop, so an
        // iteration measures only the wait for a frame and the work done during it.
        effects::PrepareFirstTexture();
        surfaces::BuildSineTable();
        display::BuildSaturationTable();
        effects::BuildFloorRowTable();
        effects::BuildBlendTable();
        display::SetVideoMode();
        display::InstallFrameTimer();
        display::FadeStep = 16;
        const uint16_t first = display::FrameCounter;
        for (auto _ : state) show::WaitFrames(1);
        // Subtracting modulo 65,536 keeps the count right when the counter wraps once: from 65,530
        // to 4 is 10 frames.
        const uint16_t frames = static_cast<uint16_t>(display::FrameCounter - first);
        // A ratio of 1 means one display frame per wait on average; at 2, the reported time covers
        // two.
        state.counters["display_frames_per_iteration"] =
            benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    });
}
BENCHMARK(DisplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
