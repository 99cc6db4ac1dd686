// Cost of the effects' per-frame stages, next to a baseline that touches the
// same memory once: reads the Texture and the BackgroundBuffer and
// read-modify-writes the RgbBuffer.
#include <benchmark/benchmark.h>

#include <cstring>

#include "assets/textures/texture_pictures.h"
#include "display/rgb_buffer.h"
#include "effects/background_buffer.h"
#include "effects/blend.h"
#include "effects/blend_table.h"
#include "effects/crawlers.h"
#include "effects/first_texture.h"
#include "effects/floor.h"
#include "effects/floor_row_table.h"
#include "effects/glow_points.h"
#include "effects/rix_image.h"
#include "effects/sine_table.h"
#include "effects/texture.h"
#include "engine3d/meshes.h"
#include "engine3d/object_table.h"

namespace {

// The state of a frame of the show's first half.
void PrepareScene() {
    effects::PrepareFirstTexture();
    effects::BuildSineTable();
    effects::BuildFloorRowTable();
    effects::InitCrawlers();
    effects::BuildBlendTable();
    std::memset(display::RgbBuffer, 0, display::RgbBufferBytes);
    effects::FloorAngle = 0x0123;
    effects::FloorPosition = {0x00345678, 0x00800000};
    effects::CrawlerCount = effects::CrawlerTableSize;
    effects::DrawFloor();
    // The 16 CubePoints glows as the show's first half turns them.
    effects::GlowPointsOff = 0;
    effects::GlowPointMesh = engine3d::CubePoints;
    engine3d::CurrentPivotOffset = {1000, 0, 0};
    engine3d::BaseEntry.angles[0] = 0x3210;
    engine3d::BaseEntry.angles[1] = 0x1357;
    engine3d::BaseEntry.angles[2] = 0x0ACE;
}

void Baseline(benchmark::State& state) {
    PrepareScene();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int i = 0; i < effects::TextureBytes; ++i) sum += effects::Texture[i];
        for (int i = 0; i < effects::BackgroundBytes; ++i) sum += effects::BackgroundBuffer[i];
        for (int i = 0; i < display::RgbBufferBytes; ++i) display::RgbBuffer[i] = static_cast<uint8_t>((display::RgbBuffer[i] + 1) & 63);
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Baseline);

void DrawFloor(benchmark::State& state) {
    PrepareScene();
    for (auto _ : state) {
        effects::DrawFloor();
        effects::FloorAngle = static_cast<uint16_t>(effects::FloorAngle - effects::FloorRotationSpeed);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawFloor);

void BlendBackground(benchmark::State& state) {
    PrepareScene();
    for (auto _ : state) {
        effects::BlendBackground();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BlendBackground);

void DrawGlowPoints(benchmark::State& state) {
    PrepareScene();
    for (auto _ : state) {
        effects::DrawGlowPoints();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawGlowPoints);

void MoveCrawlers(benchmark::State& state) {
    PrepareScene();
    for (auto _ : state) {
        effects::MoveCrawlers();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MoveCrawlers);

// The effects' share of one frame: crawlers, floor, blend and glows.
void EffectsFrame(benchmark::State& state) {
    PrepareScene();
    for (auto _ : state) {
        effects::MoveCrawlers();
        effects::DrawFloor();
        effects::BlendBackground();
        effects::DrawGlowPoints();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(EffectsFrame);

}  // namespace
