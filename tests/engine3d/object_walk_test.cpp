#include "engine3d/object_walk.h"

#include "engine3d/face_sort.h"
#include "engine_fixture.h"
#include "show_scene.h"

namespace engine3d_test {
namespace {

using engine3d::FaceCount;
using engine3d::FaceList;
using engine3d::FaceRecords;
using engine3d::ObjectTable;
using engine3d::ScreenX;

class ObjectWalkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (engine3d::SceneObject& o : ObjectTable) o = Entry(engine3d::EndOfTable, 0);
        ObjectTable[0] = Entry(engine3d::NoMesh, 0);
        ObjectTable[0].position.z = static_cast<int32_t>(0xAA100000u);
    }

    static engine3d::SceneObject Entry(uint16_t mesh, int16_t mode) {
        return engine3d::SceneObject{mesh, mode, {0, 0, 0}, {0, 0, 0}, 0, 0, {0, 0, 0}};
    }

    // Every face of the tetrahedron faces one way or the other; cull sense 1
    // lists exactly the faces that sense 0 leaves out.
    const std::vector<uint16_t> tetra_ = Tetrahedron(1000);
    const std::vector<uint16_t> points_ = MakeMesh({{1000, 0, 0}, {0, 1000, 0}}, {}, false);
};

TEST_F(ObjectWalkTest, TableThatEndsAtOnceListsOnlyTheEndMarker) {
    ObjectTable[0] = Entry(engine3d::EndOfTable, 0);
    FaceList[0] = 0x12345678;
    engine3d::WalkObjectTable();
    EXPECT_EQ(FaceCount, 0);
    EXPECT_EQ(FaceList[0], engine3d::FaceListEnd);
    EXPECT_EQ(engine3d::VertexBase, 0);
}

TEST_F(ObjectWalkTest, NegativeModesAreSkippedWithoutSetup) {
    for (int16_t mode : {int16_t{-1}, int16_t{-300}}) {
        ObjectTable[1] = Entry(Register(tetra_), mode);
        ObjectTable[1].pivotOffset = {11, 22, 33};
        engine3d::CurrentPivotOffset = {1, 2, 3};
        engine3d::WalkObjectTable();
        EXPECT_EQ(FaceCount, 0) << "mode " << mode;
        EXPECT_EQ(engine3d::CurrentPivotOffset.x, 1) << "mode " << mode;
        EXPECT_EQ(engine3d::CurrentPivotOffset.z, 3) << "mode " << mode;
    }
}

TEST_F(ObjectWalkTest, TransformOnlyObjectIsProjectedAndItsNumbersReused) {
    ObjectTable[1] = Entry(Register(tetra_), engine3d::ModeTransformOnly);
    ObjectTable[1].pivotOffset = {0, 0, 0};
    engine3d::WalkObjectTable();
    EXPECT_EQ(FaceCount, 0);
    EXPECT_EQ(engine3d::VertexBase, 0);
    const int16_t firstX = ScreenX[0];

    // A drawn object after it takes the same frame vertex numbers.
    ObjectTable[2] = Entry(Register(tetra_, FirstFreeRef + 1), engine3d::ModeDrawn);
    ObjectTable[2].pivotOffset = {3000, 0, 0};
    engine3d::WalkObjectTable();
    EXPECT_NE(ScreenX[0], firstX);
    EXPECT_EQ(engine3d::VertexBase, 4);
    EXPECT_GT(FaceCount, 0);
}

TEST_F(ObjectWalkTest, PointMeshIsSetUpButNotProjected) {
    ObjectTable[1] = Entry(Register(points_), engine3d::ModeDrawn);
    ObjectTable[1].pivotOffset = {500, 600, 700};
    ScreenX[0] = -77;
    engine3d::WalkObjectTable();
    EXPECT_EQ(ScreenX[0], -77);
    EXPECT_EQ(engine3d::VertexBase, 0);
    EXPECT_EQ(engine3d::CurrentPivotOffset.x, 500);
    EXPECT_EQ(engine3d::CurrentPivotOffset.y, 600);
    EXPECT_EQ(engine3d::CurrentPivotOffset.z, 700);
}

TEST_F(ObjectWalkTest, SecondObjectFollowsTheFirstInNumbersAndFaces) {
    ObjectTable[1] = Entry(Register(tetra_), engine3d::ModeDrawn);
    engine3d::WalkObjectTable();
    const int firstFaces = FaceCount;
    ASSERT_GT(firstFaces, 0);

    // The same mesh again, seen from the other side of its faces.
    ObjectTable[2] = Entry(Register(tetra_, FirstFreeRef + 1), engine3d::ModeDrawn);
    ObjectTable[2].cullSense = 1;
    engine3d::WalkObjectTable();
    EXPECT_EQ(FaceCount, 4);
    EXPECT_EQ(engine3d::VertexBase, 8);
    EXPECT_EQ(ScreenX[4], ScreenX[0]);
    for (int k = 0; k < FaceCount; ++k) {
        EXPECT_EQ(FaceList[k] & 0xFFFF, static_cast<uint32_t>(k));
        const int lowest = k < firstFaces ? 0 : 4;
        for (int r = 0; r < 3; ++r) {
            EXPECT_GE(FaceRecords[k][r] >> 2, lowest) << "face " << k;
            EXPECT_LT(FaceRecords[k][r] >> 2, lowest + 4) << "face " << k;
        }
    }
    EXPECT_EQ(FaceList[4], engine3d::FaceListEnd);
}

TEST_F(ObjectWalkTest, ObjectAddsTheBaseEntrysAnglesAndPosition) {
    engine3d::BaseEntry.angles[0] = 65500;
    engine3d::BaseEntry.angles[2] = 7;
    engine3d::BaseEntry.position.x = 0x7FFFFFFF;
    ObjectTable[1] = Entry(Register(tetra_), engine3d::ModeDrawn);
    ObjectTable[1].angles[0] = 100;
    ObjectTable[1].angles[1] = 5;
    ObjectTable[1].position.x = 2;
    ObjectTable[1].position.z = 9;
    engine3d::WalkObjectTable();
    EXPECT_EQ(engine3d::EffectiveAngles[0], 64);
    EXPECT_EQ(engine3d::EffectiveAngles[1], 5);
    EXPECT_EQ(engine3d::EffectiveAngles[2], 7);
    EXPECT_EQ(engine3d::Translation.x, static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(engine3d::Translation.z, static_cast<int32_t>(0xAA100009u));
}

// Two MainMesh objects would need 838 frame vertices: what does not fit is
// left out, and nothing is written outside the work arrays (ASan).
TEST_F(ObjectWalkTest, OverfullFrameStaysWithinTheWorkArrays) {
    for (int e : {1, 2}) {
        ObjectTable[e] = Entry(engine3d::MainMeshRef, engine3d::ModeDrawn);
        ObjectTable[e].cullSense = static_cast<uint16_t>(e - 1);  // together they list every face
    }
    engine3d::WalkObjectTable();
    EXPECT_LE(FaceCount, engine3d::MaxListedFaces);
    EXPECT_EQ(FaceList[FaceCount], engine3d::FaceListEnd);
    for (int k = 0; k < FaceCount; ++k) {
        for (int r = 0; r < 3; ++r) EXPECT_LT(FaceRecords[k][r] >> 2, engine3d::MaxFrameVertices);
    }
    engine3d::SortFaceList();
    engine3d::DrawFaces();
}

// The show's scene: the MainMesh turning about its pivot at the BaseEntry's
// distance while it slides in from the side and comes to rest. Every frame
// keeps to the work arrays, and lists about half of the faces.
TEST_F(ObjectWalkTest, ShowFramesKeepToTheLimits) {
    ObjectTable[1] = Entry(engine3d::MainMeshRef, engine3d::ModeDrawn);
    ObjectTable[1].pivotOffset.x = 2000;
    for (int step = 1; step <= 3000; ++step) {
        engine3d_scene::SetShowMotion(step);
        engine3d::WalkObjectTable();
        ASSERT_EQ(engine3d::VertexBase, 419);
        ASSERT_GE(FaceCount, 300) << "step " << step;
        ASSERT_LE(FaceCount, 500) << "step " << step;
    }
}

}  // namespace
}  // namespace engine3d_test
