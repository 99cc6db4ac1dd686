// The vertices transformed four and sixteen at a time in lanes (the walk's
// ways where the machine has them) against the vertices transformed one by one, word for
// word: over the show's own motion and over meshes, matrices and offsets
// made for the awkward cases.
#include <cstring>
#include <random>
#include <vector>

#include "engine3d/frame_vertices.h"
#include "engine3d/meshes.h"
#include "engine3d/object_walk.h"
#include "engine3d/rasteriser_lanes.h"
#include "engine3d/transform.h"
#include "engine3d/wide_instructions.h"
#include "engine_fixture.h"

#if ENGINE_FACE_LANES

namespace engine3d_test {
namespace {

using engine3d::MaxFrameVertices;

// The projected-vertex arrays.
struct Projected {
    int16_t x[MaxFrameVertices], y[MaxFrameVertices];
    uint16_t depthKey[MaxFrameVertices];
    uint32_t envCoord[MaxFrameVertices];

    static Projected Now() {
        Projected p;
        std::memcpy(p.x, engine3d::ScreenX, sizeof p.x);
        std::memcpy(p.y, engine3d::ScreenY, sizeof p.y);
        std::memcpy(p.depthKey, engine3d::DepthKey, sizeof p.depthKey);
        std::memcpy(p.envCoord, engine3d::EnvCoord, sizeof p.envCoord);
        return p;
    }
    void Restore() const {
        std::memcpy(engine3d::ScreenX, x, sizeof x);
        std::memcpy(engine3d::ScreenY, y, sizeof y);
        std::memcpy(engine3d::DepthKey, depthKey, sizeof depthKey);
        std::memcpy(engine3d::EnvCoord, envCoord, sizeof envCoord);
    }
};

// One by one and the given way into the same arrays.
::testing::AssertionResult TransformTheSameWay(const uint16_t* mesh, void (*way)(const uint16_t*)) {
    const auto [expected, got] =
        BothWays<Projected>([mesh] { engine3d::TransformObjectVertices(mesh); }, [mesh, way] { way(mesh); });
    for (int g = 0; g < MaxFrameVertices; ++g) {
        if (got.x[g] != expected.x[g] || got.y[g] != expected.y[g] || got.depthKey[g] != expected.depthKey[g] ||
            got.envCoord[g] != expected.envCoord[g]) {
            return ::testing::AssertionFailure()
                   << "vertex " << g << ": (" << got.x[g] << ", " << got.y[g] << ") key " << got.depthKey[g] << " env "
                   << got.envCoord[g] << " instead of (" << expected.x[g] << ", " << expected.y[g] << ") key "
                   << expected.depthKey[g] << " env " << expected.envCoord[g];
        }
    }
    return ::testing::AssertionSuccess();
}

// The lane ways of this machine: four, and sixteen where it has AVX-512.
std::vector<void (*)(const uint16_t*)> LaneWays() {
    std::vector<void (*)(const uint16_t*)> ways{engine3d::TransformObjectVerticesInLanes};
#if ENGINE_WIDE_INSTRUCTIONS
    if (engine3d::MachineHasAvx512()) ways.push_back(engine3d::TransformObjectVerticesInSixteen);
#endif
    return ways;
}

// One by one and each lane way into the same arrays; the first vertex where
// they differ, if any.
::testing::AssertionResult TransformTheSame(const uint16_t* mesh) {
    for (const auto way : LaneWays()) {
        auto result = TransformTheSameWay(mesh, way);
        if (!result) return result << (way == engine3d::TransformObjectVerticesInLanes ? " in four" : " in sixteen");
    }
    return ::testing::AssertionSuccess();
}

class TransformEqualityTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::memcpy(matrix_, engine3d::RotationMatrix, sizeof matrix_);
        translation_ = engine3d::Translation;
        vertexBase_ = engine3d::VertexBase;
    }
    void TearDown() override {
        std::memcpy(engine3d::RotationMatrix, matrix_, sizeof matrix_);
        engine3d::Translation = translation_;
        engine3d::VertexBase = vertexBase_;
        EngineTest::TearDown();
    }

private:
    int32_t matrix_[3][3];
    engine3d::Vector32 translation_;
    uint16_t vertexBase_;
};

// Every frame of the mesh's entry and of its turning at rest, with the
// matrix and translation the walk set up for it.
TEST_F(TransformEqualityTest, ShowMotionTransformsAsOneByOne) {
    const engine3d_scene::SceneKept kept;
    engine3d_scene::PrepareShowScene();
    EXPECT_TRUE(AlongShowMotion(1500, [] {
        engine3d::VertexBase = 0;
        return TransformTheSame(engine3d::MainMesh);
    }));
}

// Random meshes, matrices and offsets of each awkward kind: every vertex
// count around the four lanes, the frame's arrays nearly or wholly full,
// meshes with and without normals, entries and offsets anywhere in 32 bits
// (every product and sum wraps), vertices in the eye plane, and quotients
// beyond 32 bits.
TEST_F(TransformEqualityTest, AwkwardMeshesTransformAsOneByOne) {
    enum class Values { Show, Anywhere, EyePlane, NearEye };
    const struct {
        const char* what;
        int vertices;
        uint16_t vertexBase;
        bool normals;
        Values values;
    } cases[] = {
        {"one vertex", 1, 0, true, Values::Show},
        {"three vertices", 3, 0, true, Values::Show},
        {"four vertices", 4, 0, true, Values::Show},
        {"five vertices", 5, 0, false, Values::Show},
        {"eight vertices", 8, 0, false, Values::Show},
        {"nine vertices", 9, 7, true, Values::Show},
        {"no normals", 37, 11, false, Values::Show},
        {"past the frame's vertices", 30, MaxFrameVertices - 13, true, Values::Show},
        {"at the frame's end", 10, MaxFrameVertices, true, Values::Show},
        {"far past it", 10, 60000, true, Values::Show},
        {"anywhere in 32 bits", 101, 0, true, Values::Anywhere},
        {"in the eye plane", 21, 0, true, Values::EyePlane},
        {"near the eye", 101, 0, true, Values::NearEye},
    };
    std::mt19937 random(3);
    auto anywhere = [&random] { return static_cast<int32_t>(random()); };
    for (const auto& c : cases) {
        for (int trial = 0; trial < 8; ++trial) {
            std::vector<Point> points;
            for (int i = 0; i < c.vertices; ++i) {
                // Near the eye, the depth is the vertex's own z: a few units.
                const auto z = static_cast<int16_t>(c.values == Values::NearEye ? random() % 5 - 2 : random());
                points.push_back({static_cast<int16_t>(random()), static_cast<int16_t>(random()), z});
            }
            std::vector<uint16_t> mesh = MakeMesh(points, {}, c.normals);
            if (c.normals) {
                for (int i = 0; i < c.vertices; ++i) {
                    engine3d::WriteMeshNormal(mesh.data(), i,
                                              {static_cast<int16_t>(random()), static_cast<int16_t>(random()),
                                               static_cast<int16_t>(random())});
                }
            }
            const auto turn = [&random] { return static_cast<uint16_t>(random()); };
            engine3d::BuildRotationMatrix(turn(), turn(), turn());
            engine3d::Translation = {static_cast<int32_t>(random() % 20000) - 10000,
                                     static_cast<int32_t>(random() % 20000) - 10000,
                                     static_cast<int32_t>(random() % 200000) + 100000};
            engine3d::CurrentPivotOffset = {static_cast<int32_t>(random() % 4000) - 2000, 0, 0};
            switch (c.values) {
                case Values::Show: break;
                case Values::Anywhere:
                    for (auto& row : engine3d::RotationMatrix) {
                        for (int32_t& m : row) m = anywhere();
                    }
                    engine3d::Translation = {anywhere(), anywhere(), anywhere()};
                    engine3d::CurrentPivotOffset = {anywhere(), anywhere(), anywhere()};
                    break;
                case Values::EyePlane:
                    // Every z is 0 and so is the translation: depth 0.
                    for (int32_t& m : engine3d::RotationMatrix[2]) m = 0;
                    engine3d::Translation.z = 0;
                    break;
                case Values::NearEye:
                    // z is the vertex's z, -2 to 2, and so is the depth:
                    // quotients far beyond 32 bits, of both signs, and 0.
                    engine3d::RotationMatrix[2][0] = engine3d::RotationMatrix[2][1] = 0;
                    engine3d::RotationMatrix[2][2] = 1;
                    engine3d::Translation = {anywhere() / 256, anywhere() / 256, 0};
                    engine3d::CurrentPivotOffset.z = 0;
                    break;
            }
            for (int g = 0; g < MaxFrameVertices; ++g) {
                engine3d::ScreenX[g] = static_cast<int16_t>(random());
                engine3d::ScreenY[g] = static_cast<int16_t>(random());
                engine3d::DepthKey[g] = static_cast<uint16_t>(random());
                engine3d::EnvCoord[g] = static_cast<uint32_t>(random());
            }
            engine3d::VertexBase = c.vertexBase;
            ASSERT_TRUE(TransformTheSame(mesh.data())) << c.what << ", trial " << trial;
        }
    }
}

}  // namespace
}  // namespace engine3d_test

#endif  // ENGINE_FACE_LANES
