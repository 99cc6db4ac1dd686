// The engine's share of one frame of the show: the ObjectTable walk with the
// transform, face listing and sort, and the face drawing, for the MainMesh
// at rest in the middle of the picture as the show ends its entry.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine3d/face_list.h"
#include "engine3d/face_sort.h"
#include "engine3d/object_walk.h"
#include "engine3d/rasteriser.h"
#include "surfaces/background_buffer.h"
#include "tests/engine3d/show_scene.h"

namespace {

// Every iteration a new orientation, one display frame further on.
void BM_WalkAndSort(benchmark::State& state) {
    engine3d_scene::PrepareShowScene();
    int steps = 0;
    for (auto _ : state) {
        engine3d_scene::SetAnglesAfterSteps(++steps);
        engine3d::WalkObjectTable();
        engine3d::SortFaceList();
        benchmark::DoNotOptimize(engine3d::FaceList);
    }
    state.counters["faces"] = engine3d::FaceCount;
}
BENCHMARK(BM_WalkAndSort);

// One sorted frame drawn again and again over the same background.
void BM_DrawFaces(benchmark::State& state) {
    engine3d_scene::PrepareShowScene();
    engine3d_scene::SetAnglesAfterSteps(500);
    engine3d::WalkObjectTable();
    engine3d::SortFaceList();
    std::memset(surfaces::BackgroundBuffer, 0, surfaces::BackgroundBytes);
    for (auto _ : state) {
        engine3d::DrawFaces();
        benchmark::DoNotOptimize(surfaces::BackgroundBuffer);
    }
    int covered = 0;
    for (uint8_t v : surfaces::BackgroundBuffer) covered += v != 0;
    state.counters["faces"] = engine3d::FaceCount;
    state.counters["pixels"] = covered;
}
BENCHMARK(BM_DrawFaces);

}  // namespace
