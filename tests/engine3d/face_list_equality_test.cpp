// The faces listed in lanes, two at a time and eight at a time (the walk's
// ways where the machine has them), against the faces listed one by one,
// field for field: over the show's own motion and over meshes made for the
// awkward cases.
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine3d/face_list.h"
#include "engine3d/frame_vertices.h"
#include "engine3d/meshes.h"
#include "engine3d/object_walk.h"
#include "engine3d/rasteriser_lanes.h"
#include "engine3d/wide_instructions.h"
#include "engine_fixture.h"

#if ENGINE_FACE_LANES

namespace engine3d_test {
namespace {

using engine3d::FaceCount;
using engine3d::FaceList;
using engine3d::FaceRecords;

// Everything a listing reads or writes besides the mesh.
struct ListingState {
    uint16_t records[engine3d::FaceRecordCapacity][3];
    uint32_t list[engine3d::FaceListCapacity];
    uint16_t count, vertexBase;

    static ListingState Now() {
        ListingState s;
        std::memcpy(s.records, FaceRecords, sizeof s.records);
        std::memcpy(s.list, FaceList, sizeof s.list);
        s.count = FaceCount;
        s.vertexBase = engine3d::VertexBase;
        return s;
    }
    void Restore() const {
        std::memcpy(FaceRecords, records, sizeof records);
        std::memcpy(FaceList, list, sizeof list);
        FaceCount = count;
        engine3d::VertexBase = vertexBase;
    }
};

using ListingWay = void (*)(const uint16_t*);

// One by one and the lane way from the same state; where they first differ,
// if anywhere.
::testing::AssertionResult ListTheSameWay(const uint16_t* mesh, ListingWay way) {
    const auto [expected, got] =
        BothWays<ListingState>([mesh] { engine3d::ListObjectFaces(mesh); }, [mesh, way] { way(mesh); });
    if (got.count != expected.count) {
        return ::testing::AssertionFailure() << "FaceCount " << got.count << " instead of " << expected.count;
    }
    if (got.vertexBase != expected.vertexBase) {
        return ::testing::AssertionFailure()
               << "VertexBase " << got.vertexBase << " instead of " << expected.vertexBase;
    }
    for (int k = 0; k < engine3d::FaceRecordCapacity; ++k) {
        for (int r = 0; r < 3; ++r) {
            if (got.records[k][r] != expected.records[k][r]) {
                return ::testing::AssertionFailure() << "record " << k << " word " << r << ": " << got.records[k][r]
                                                     << " instead of " << expected.records[k][r];
            }
        }
    }
    for (int k = 0; k < engine3d::FaceListCapacity; ++k) {
        if (got.list[k] != expected.list[k]) {
            return ::testing::AssertionFailure()
                   << "list entry " << k << ": " << got.list[k] << " instead of " << expected.list[k];
        }
    }
    return ::testing::AssertionSuccess();
}

// The lane ways of this machine: two, and eight where it has AVX-512.
std::vector<ListingWay> LaneWays() {
    std::vector<ListingWay> ways{engine3d::ListObjectFacesInLanes};
#if ENGINE_WIDE_INSTRUCTIONS
    if (engine3d::MachineHasAvx512()) ways.push_back(engine3d::ListObjectFacesInEight);
#endif
    return ways;
}

// Each lane way from the same state.
::testing::AssertionResult ListTheSame(const uint16_t* mesh) {
    const ListingState before = ListingState::Now();
    for (const ListingWay way : LaneWays()) {
        before.Restore();
        auto result = ListTheSameWay(mesh, way);
        if (!result) return result << (way == engine3d::ListObjectFacesInLanes ? " in two" : " in eight");
    }
    return ::testing::AssertionSuccess();
}

class FaceListEqualityTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = ListingState::Now();
        savedSense_ = engine3d::CurrentCullSense;
        savedMaterial_ = engine3d::CurrentMaterialBase;
    }
    void TearDown() override {
        saved_.Restore();
        engine3d::CurrentCullSense = savedSense_;
        engine3d::CurrentMaterialBase = savedMaterial_;
        EngineTest::TearDown();
    }

private:
    ListingState saved_;
    uint16_t savedSense_, savedMaterial_;
};

// Every frame of the mesh's entry and of its turning at rest, as the walk
// projected it.
TEST_F(FaceListEqualityTest, ShowMotionListsAsOneByOne) {
    const engine3d_scene::SceneKept kept;
    engine3d_scene::PrepareShowScene();
    EXPECT_TRUE(AlongShowMotion(1500, [] {
        engine3d::VertexBase = 0;
        FaceCount = 0;
        engine3d::CurrentCullSense = engine3d::MainMeshObject.cullSense;
        engine3d::CurrentMaterialBase = engine3d::MainMeshObject.materialBase;
        return ListTheSame(engine3d::MainMesh);
    }));
}

// Random meshes of each awkward kind: positions anywhere in 16 bits (cross
// products and depth sums that wrap), vertex references past the mesh's
// vertices or the frame's, references that are not multiples of 4, the
// frame nearly full of faces or of vertices, and every cull sense and
// material base. The list filling up is tried often, so that it fills at
// every place among a few faces.
TEST_F(FaceListEqualityTest, AwkwardMeshesListAsOneByOne) {
    const struct {
        const char* what;
        int faces;
        int vertices;
        uint16_t vertexBase;
        uint16_t faceCount;
        int referenceRange;  // references drawn from 0 .. referenceRange - 1
        bool stray;          // references with low bits set
        int trials = 8;
        int countSpread = 1;  // trial t starts at faceCount - t % countSpread
    } cases[] = {
        {"no faces", 0, 3, 0, 0, 3, false},
        {"one face", 1, 3, 0, 0, 3, false},
        {"an odd number of faces", 7, 5, 0, 0, 5, false},
        {"references past the mesh", 40, 10, 0, 0, 14, false},
        {"references with low bits set", 40, 10, 0, 0, 10, true},
        {"after an earlier object", 41, 30, 120, 17, 30, false},
        {"vertices past the frame's", 40, 30, engine3d::MaxFrameVertices - 20, 0, 30, false},
        {"the first vertex past the frame's", 20, 10, engine3d::MaxFrameVertices, 0, 10, false},
        {"far past the frame's", 20, 10, 40000, 0, 10, false},
        {"the list nearly full", 61, 20, 0, engine3d::MaxListedFaces - 9, 20, false},
        {"the list filling up within a few faces", 30, 20, 0, engine3d::MaxListedFaces - 1, 20, false, 256, 9},
        {"the list full", 10, 20, 0, engine3d::MaxListedFaces, 20, false},
        {"a long mesh", 826, 419, 0, 0, 419, false},
    };
    std::mt19937 random(14);
    for (const auto& c : cases) {
        for (int trial = 0; trial < c.trials; ++trial) {
            std::vector<Point> points(static_cast<size_t>(c.vertices), Point{0, 0, 0});
            std::vector<Face> faces;
            for (int j = 0; j < c.faces; ++j) {
                Face f{static_cast<uint16_t>(random()), {}};
                for (uint16_t& v : f.vertex) {
                    v = static_cast<uint16_t>(random() % static_cast<unsigned>(c.referenceRange));
                }
                faces.push_back(f);
            }
            std::vector<uint16_t> mesh = MakeMesh(points, faces, false);
            if (c.stray) {
                uint16_t* words = &mesh[engine3d::MeshFaceWords(mesh.data(), 0) - mesh.data()];
                for (int j = 0; j < c.faces; ++j) {
                    for (int r = 1; r <= 3; ++r) words[4 * j + r] |= static_cast<uint16_t>(random() % 4);
                }
            }
            // Small positions on even trials, anywhere in 16 bits on odd ones.
            for (int g = 0; g < engine3d::MaxFrameVertices; ++g) {
                const bool anywhere = trial % 2 == 1;
                engine3d::ScreenX[g] = static_cast<int16_t>(anywhere ? random() : random() % 400 - 100);
                engine3d::ScreenY[g] = static_cast<int16_t>(anywhere ? random() : random() % 300 - 100);
                engine3d::DepthKey[g] = static_cast<uint16_t>(random());
            }
            for (int k = 0; k < engine3d::FaceRecordCapacity; ++k) {
                for (uint16_t& w : FaceRecords[k]) w = static_cast<uint16_t>(random());
            }
            for (uint32_t& e : FaceList) e = static_cast<uint32_t>(random());
            engine3d::VertexBase = c.vertexBase;
            FaceCount = static_cast<uint16_t>(c.faceCount - trial % c.countSpread);
            engine3d::CurrentCullSense = static_cast<uint16_t>(trial % 3);
            engine3d::CurrentMaterialBase = static_cast<uint16_t>(random());
            ASSERT_TRUE(ListTheSame(mesh.data())) << c.what << ", trial " << trial;
        }
    }
}

}  // namespace
}  // namespace engine3d_test

#endif  // ENGINE_FACE_LANES
