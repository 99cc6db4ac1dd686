// Cost of the effects' per-frame stages, next to a baseline that touches the
// same memory once: reads the Texture and the BackgroundBuffer and
// read-modify-writes the RgbBuffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "assets/textures/texture_pictures.h"
#include "effects/blend.h"
#include "effects/blend_table.h"
#include "effects/crawlers.h"
#include "effects/first_texture.h"
#include "effects/floor.h"
#include "effects/floor_row_table.h"
#include "effects/glow_points.h"
#include "engine3d/face_list.h"
#include "engine3d/face_sort.h"
#include "engine3d/frame_vertices.h"
#include "engine3d/meshes.h"
#include "engine3d/normals.h"
#include "engine3d/object_table.h"
#include "engine3d/object_walk.h"
#include "engine3d/rasteriser.h"
#include "engine3d/transform.h"
#include "engine3d/wide_instructions.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/rix_image.h"
#include "surfaces/sine_table.h"
#include "surfaces/texture.h"

namespace {

// The state of a frame of the show's first half.
void PrepareScene() {
    effects::PrepareFirstTexture();
    surfaces::BuildSineTable();
    effects::BuildFloorRowTable();
    effects::InitCrawlers();
    effects::BuildBlendTable();
    std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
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
        for (int i = 0; i < surfaces::TextureBytes; ++i) sum += surfaces::Texture[i];
        for (int i = 0; i < surfaces::BackgroundBytes; ++i) sum += surfaces::BackgroundBuffer[i];
        for (uint8_t& component : surfaces::RgbBuffer) component = static_cast<uint8_t>((component + 1) & 63);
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

// The ways taken where the machine has no vectors (the real-mode build).
void DrawFloorInPairs(benchmark::State& state) {
    PrepareScene();
    for (auto _ : state) {
        effects::DrawFloorInPairs();
        effects::FloorAngle = static_cast<uint16_t>(effects::FloorAngle - effects::FloorRotationSpeed);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawFloorInPairs);

void BlendBackgroundByTable(benchmark::State& state) {
    PrepareScene();
    for (auto _ : state) {
        effects::BlendBackgroundByTable();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BlendBackgroundByTable);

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

// The show's second half: the second texture and the MainMesh at rest in
// view, with the four TetraPoints glows.
void PrepareMeshScene() {
    PrepareScene();
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(assets::TexturePicture2);
    surfaces::LoadTexturePalette(picture.palette);
    surfaces::UpsampleTexture(picture.pixels);
    engine3d::ComputeNormals(engine3d::MainMesh);
    engine3d::MainMeshObject.mode = engine3d::ModeDrawn;
    engine3d::MainMeshObject.pivotOffset.x = 2000;
    engine3d::BaseEntry.position.x = 0;
    effects::GlowPointMesh = engine3d::TetraPoints;
    effects::CrawlersEnabled = 0;
}

// One display frame of the show's motion: the BaseEntry turns and the floor
// turns and slides. A benchmark that drew one frame over and over would let
// the branch predictor learn that frame's faces by heart.
constexpr uint16_t BaseTurn[3] = {140, 110, 60};

void NextShowFrame() {
    for (int i = 0; i < 3; ++i) {
        engine3d::BaseEntry.angles[i] = static_cast<uint16_t>(engine3d::BaseEntry.angles[i] + BaseTurn[i]);
    }
    effects::FloorAngle = static_cast<uint16_t>(effects::FloorAngle - effects::FloorRotationSpeed);
    effects::FloorPosition.x = static_cast<int32_t>(static_cast<uint32_t>(effects::FloorPosition.x) + 0x8000u);
}

void WalkAndSort(benchmark::State& state) {
    PrepareMeshScene();
    for (auto _ : state) {
        NextShowFrame();
        engine3d::WalkObjectTable();
        engine3d::SortFaceList();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WalkAndSort);

// The walk's two per-frame stages on one frame of the show, each the way it
// takes and the way taken where the machine has no vector lanes. Neither
// branches on what it reads, so one frame stands for all.
template <void (*Stage)(const uint16_t*)>
void WalkStage(benchmark::State& state) {
    PrepareMeshScene();
    NextShowFrame();
    engine3d::WalkObjectTable();
    for (auto _ : state) {
        engine3d::VertexBase = 0;
        engine3d::FaceCount = 0;
        Stage(engine3d::MainMesh);
        benchmark::ClobberMemory();
    }
}

void TransformVertices(benchmark::State& state) { WalkStage<engine3d::TransformObjectVerticesInLanes>(state); }
BENCHMARK(TransformVertices);
void TransformVerticesOneByOne(benchmark::State& state) { WalkStage<engine3d::TransformObjectVertices>(state); }
BENCHMARK(TransformVerticesOneByOne);
void ListFaces(benchmark::State& state) { WalkStage<engine3d::ListObjectFacesInLanes>(state); }
BENCHMARK(ListFaces);
#if ENGINE_WIDE_INSTRUCTIONS
// The walk's way where the machine has AVX-512.
void ListFacesInEight(benchmark::State& state) {
    if (!engine3d::MachineHasAvx512()) {
        state.SkipWithError("no AVX-512");
        return;
    }
    WalkStage<engine3d::ListObjectFacesInEight>(state);
}
BENCHMARK(ListFacesInEight);
#endif
void ListFacesOneByOne(benchmark::State& state) { WalkStage<engine3d::ListObjectFaces>(state); }
BENCHMARK(ListFacesOneByOne);

// What DrawFaces reads, for one frame.
struct FaceFrame {
    int16_t screenX[engine3d::MaxFrameVertices];
    int16_t screenY[engine3d::MaxFrameVertices];
    uint32_t envCoord[engine3d::MaxFrameVertices];
    uint16_t records[engine3d::FaceRecordCapacity][3];
    uint32_t list[engine3d::FaceListCapacity];
};

// Copies each array one way: from the engine into the frame, or back.
enum class Direction { Capture, Restore };

template <typename Array>
void Copy(Direction direction, Array& engine, Array& kept) {
    if (direction == Direction::Capture) {
        std::memcpy(&kept, &engine, sizeof kept);
    } else {
        std::memcpy(&engine, &kept, sizeof kept);
    }
}

void CopyFaceFrame(Direction direction, FaceFrame& f) {
    Copy(direction, engine3d::ScreenX, f.screenX);
    Copy(direction, engine3d::ScreenY, f.screenY);
    Copy(direction, engine3d::EnvCoord, f.envCoord);
    Copy(direction, engine3d::FaceRecords, f.records);
    Copy(direction, engine3d::FaceList, f.list);
}

// Frames walked and sorted beforehand and put back in turn; putting one back
// copies about 11 KB, a few percent of the drawing.
template <void (*Draw)()>
void DrawShowFrames(benchmark::State& state) {
    PrepareMeshScene();
    constexpr int FrameCount = 64;
    std::vector<FaceFrame> frames(FrameCount);
    for (FaceFrame& f : frames) {
        NextShowFrame();
        engine3d::WalkObjectTable();
        engine3d::SortFaceList();
        CopyFaceFrame(Direction::Capture, f);
    }
    int next = 0;
    for (auto _ : state) {
        CopyFaceFrame(Direction::Restore, frames[next]);
        next = (next + 1) % FrameCount;
        Draw();
        benchmark::ClobberMemory();
    }
}

void DrawFaces(benchmark::State& state) { DrawShowFrames<engine3d::DrawFaces>(state); }
BENCHMARK(DrawFaces);

// The way taken where the machine has no vector lanes (the real-mode build).
void DrawFacesOneByOne(benchmark::State& state) { DrawShowFrames<engine3d::DrawFacesOneByOne>(state); }
BENCHMARK(DrawFacesOneByOne);

// All the image work of one frame of the second half, in the frame's order.
void WholeImageFrame(benchmark::State& state) {
    PrepareMeshScene();
    for (auto _ : state) {
        NextShowFrame();
        engine3d::WalkObjectTable();
        engine3d::SortFaceList();
        effects::MoveCrawlers();
        effects::DrawFloor();
        engine3d::DrawFaces();
        effects::BlendBackground();
        effects::DrawGlowPoints();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WholeImageFrame);

}  // namespace
