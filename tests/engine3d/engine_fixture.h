// Shared set-up of the engine tests: the SineTable built, the engine's
// globals saved and restored around each test, and small mesh blocks.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine3d/face_list.h"
#include "engine3d/frame_vertices.h"
#include "engine3d/meshes.h"
#include "engine3d/object_table.h"
#include "engine3d/object_walk.h"
#include "engine3d/rasteriser.h"
#include "engine3d/transform.h"
#include "surfaces/background_buffer.h"
#include "surfaces/sine_table.h"
#include "show_scene.h"

namespace engine3d_test {

struct Point {
    int16_t x, y, z;
};

struct Face {
    uint16_t material;
    uint16_t vertex[3];  // indices
};

// A mesh block in the engine's layout: header, vertices, faces, and (when
// asked) a zero normal array.
inline std::vector<uint16_t> MakeMesh(const std::vector<Point>& vertices, const std::vector<Face>& faces,
                                      bool withNormals) {
    const auto vertexArray = uint16_t{16};
    const auto faceArray = static_cast<uint16_t>(vertexArray + 6 * vertices.size());
    const auto normalArray = static_cast<uint16_t>(faceArray + 8 * faces.size());
    const auto end = static_cast<uint16_t>(withNormals ? normalArray + 6 * vertices.size() : normalArray);
    std::vector<uint16_t> words = {static_cast<uint16_t>(vertices.size()),
                                   static_cast<uint16_t>(faces.size()),
                                   vertexArray,
                                   faceArray,
                                   static_cast<uint16_t>(withNormals ? normalArray : 0),
                                   end,
                                   0,
                                   0};
    for (const Point& p : vertices) {
        words.push_back(static_cast<uint16_t>(p.x));
        words.push_back(static_cast<uint16_t>(p.y));
        words.push_back(static_cast<uint16_t>(p.z));
    }
    for (const Face& f : faces) {
        words.push_back(f.material);
        for (uint16_t v : f.vertex) words.push_back(static_cast<uint16_t>(v * 4));
    }
    words.resize(end / 2, 0);
    return words;
}

// A tetrahedron wound outward, with a zero normal array.
inline std::vector<uint16_t> Tetrahedron(int16_t size) {
    const auto s = size, m = static_cast<int16_t>(-size);
    return MakeMesh({{s, s, s}, {m, m, s}, {m, s, m}, {s, m, m}},
                    {{0, {0, 1, 3}}, {1, {0, 2, 1}}, {2, {0, 3, 2}}, {3, {1, 2, 3}}}, true);
}

// A fast way and the plain one run from the same state, which State::Now()
// takes and Restore() puts back: what the plain way left, then the fast.
template <typename State, typename Plain, typename Fast>
std::pair<State, State> BothWays(Plain plain, Fast fast) {
    const State before = State::Now();
    plain();
    const State expected = State::Now();
    before.Restore();
    fast();
    return {expected, State::Now()};
}

// check() after the walk of each of that many frames of the show's motion
// (in a scene the show prepared); the first failure, with its frame.
template <typename Check>
::testing::AssertionResult AlongShowMotion(int frames, Check check) {
    for (int step = 0; step < frames; ++step) {
        engine3d_scene::SetShowMotion(step);
        engine3d::WalkObjectTable();
        ::testing::AssertionResult result = check();
        if (!result) return result << " in frame " << step;
    }
    return ::testing::AssertionSuccess();
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        surfaces::BuildSineTable();
        std::memcpy(savedTable_, engine3d::ObjectTable, sizeof savedTable_);
        std::memcpy(savedDirectory_, engine3d::MeshDirectory, sizeof savedDirectory_);
        std::memcpy(savedTextures_, engine3d::FaceTextureTable, sizeof savedTextures_);
        savedPivot_ = engine3d::CurrentPivotOffset;
        engine3d::CurrentPivotOffset = {0, 0, 0};
    }

    void TearDown() override {
        std::memcpy(engine3d::ObjectTable, savedTable_, sizeof savedTable_);
        std::memcpy(engine3d::MeshDirectory, savedDirectory_, sizeof savedDirectory_);
        std::memcpy(engine3d::FaceTextureTable, savedTextures_, sizeof savedTextures_);
        engine3d::CurrentPivotOffset = savedPivot_;
    }

    // Names a test mesh by one of the free references.
    uint16_t Register(const std::vector<uint16_t>& mesh, uint16_t ref = FirstFreeRef) {
        engine3d::MeshDirectory[ref] = mesh.data();
        return ref;
    }

    static constexpr uint16_t FirstFreeRef = 4;

private:
    engine3d::SceneObject savedTable_[engine3d::ObjectTableSize];
    const uint16_t* savedDirectory_[engine3d::MeshDirectorySize];
    const uint8_t* savedTextures_[engine3d::MaterialSlots];
    engine3d::Vector32 savedPivot_;
};

}  // namespace engine3d_test
