/*
 * Checks how ListObjectFaces turns a mesh's faces into records and list entries. It reads mesh
 * vertex v at index VertexBase + v of ScreenX, ScreenY and DepthKey, adds the faces it keeps from
 * FaceCount on, and then moves VertexBase past the mesh's vertices. These arrays and counters are
 * globals, so the fixture resets the counters before each test, and a test must place its vertices
 * before it lists.
 */
#include "engine3d/face_list.h"

#include "engine_fixture.h"

namespace engine3d_test {
namespace {

using engine3d::DepthKey;
using engine3d::FaceCount;
using engine3d::FaceList;
using engine3d::FaceRecords;
using engine3d::ScreenX;
using engine3d::ScreenY;

// Listing reads only the projected arrays, so the tests place the frame
// vertices by hand.
class FaceListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine3d::VertexBase = 0;
        FaceCount = 0;
        engine3d::CurrentCullSense = 0;
        engine3d::CurrentMaterialBase = 0;
    }

    // The index g is a frame vertex, so a test with a nonzero VertexBase has to add it in. At the
    // default depth three vertices sum to 0xC000, which still fits in 16 bits.
    static void Place(int g, int16_t x, int16_t y, uint16_t depth = 0x4000) {
        ScreenX[g] = x;
        ScreenY[g] = y;
        DepthKey[g] = depth;
    }

    const std::vector<uint16_t> triangle_ = MakeMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, {0, 1, 2}}}, false);
};

TEST_F(FaceListTest, CullSenseSelectsBySignOfThe16BitCrossProduct) {
    const struct {
        const char* what;
        int16_t x1, y1, x2, y2;  // the first point is (0, 0)
        bool listedWithSense0;
    } cases[] = {
        {"positive", 10, 0, 0, 10, true},
        {"negative", 0, 10, 10, 0, false},
        {"on one line (zero)", 10, 10, 20, 20, true},
        {"40,000 wraps to -25,536", 200, 0, 0, 200, false},
        {"-40,000 wraps to 25,536", 0, 200, 200, 0, true},
    };
    for (const auto& c : cases) {
        for (uint16_t sense : {uint16_t{0}, uint16_t{1}, uint16_t{7}}) {
            Place(0, 0, 0);
            Place(1, c.x1, c.y1);
            Place(2, c.x2, c.y2);
            // A listing call moves VertexBase on by 3 and may raise FaceCount, so both go back to
            // 0 here; otherwise the next case would read its vertices from index 3.
            FaceCount = 0;
            engine3d::VertexBase = 0;
            engine3d::CurrentCullSense = sense;
            engine3d::ListObjectFaces(triangle_.data());
            // The product is x1 * y2 - x2 * y1, cut to 16 bits. Senses 1 and 7 act alike and list
            // just the negative products, so a zero product is listed with sense 0 and left out
            // with the others.
            const bool expected = sense == 0 ? c.listedWithSense0 : !c.listedWithSense0;
            EXPECT_EQ(FaceCount == 1, expected) << c.what << ", cull sense " << sense;
        }
    }
}

TEST_F(FaceListTest, RecordCarriesFrameReferencesSlotAndDepthSum) {
    const std::vector<uint16_t> mesh =
        MakeMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{6, {2, 0, 1}}, {1, {0, 1, 2}}}, false);
    engine3d::VertexBase = 10;
    FaceCount = 3;  // an earlier object listed three faces
    engine3d::CurrentMaterialBase = 3;
    Place(10, 0, 0, 0x8000);
    Place(11, 10, 0, 0x9000);
    Place(12, 0, 10, 0x7001);  // the sum wraps: 0x18001 -> 0x8001

    engine3d::ListObjectFaces(mesh.data());
    ASSERT_EQ(FaceCount, 5);
    EXPECT_EQ(FaceRecords[3][0], 12 * 4);
    EXPECT_EQ(FaceRecords[3][1], 10 * 4);
    // A vertex number times 4 leaves two low bits free, and in the third reference they hold the
    // material: (6 + 3) & 3 = 1, so this word is 45.
    EXPECT_EQ(FaceRecords[3][2], 11 * 4 | ((6 + 3) & 3));
    // The wrapped depth sum fills the high half and the record's slot, 3, the low half.
    EXPECT_EQ(FaceList[3], 0x80010003u);
    EXPECT_EQ(FaceRecords[4][2], 12 * 4 | ((1 + 3) & 3));
    EXPECT_EQ(FaceList[4], 0x80010004u);
    EXPECT_EQ(engine3d::VertexBase, 13);
}

TEST_F(FaceListTest, ListsNoMoreThan599Faces) {
    std::vector<Face> faces(700, Face{0, {0, 1, 2}});
    const std::vector<uint16_t> mesh = MakeMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, faces, false);
    Place(0, 0, 0);
    Place(1, 10, 0);
    Place(2, 0, 10);
    engine3d::ListObjectFaces(mesh.data());
    EXPECT_EQ(FaceCount, engine3d::MaxListedFaces);
    engine3d::AppendFaceListEnd();
    // The 101 faces over the limit are dropped, so the end marker still has an entry after the
    // last face.
    EXPECT_EQ(FaceList[engine3d::MaxListedFaces], engine3d::FaceListEnd);
    EXPECT_EQ(FaceList[engine3d::MaxListedFaces - 1] & 0xFFFF, static_cast<uint32_t>(engine3d::MaxListedFaces - 1));
}

// Vertices that did not fit into the frame arrays were never projected.
TEST_F(FaceListTest, LeavesOutFacesWithUnprojectedVertices) {
    const std::vector<uint16_t> mesh =
        MakeMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, {0, 1, 2}}, {0, {1, 2, 3}}}, false);
    const int base = engine3d::MaxFrameVertices - 3;
    engine3d::VertexBase = static_cast<uint16_t>(base);
    Place(base, 0, 0);
    Place(base + 1, 10, 0);
    Place(base + 2, 0, 10);
    // Mesh vertex 3 would land on frame vertex MaxFrameVertices, one past the last, so the second
    // face, which uses it, is left out.
    engine3d::ListObjectFaces(mesh.data());
    EXPECT_EQ(FaceCount, 1);
    EXPECT_EQ(FaceRecords[0][0], base * 4);
}

}  // namespace
}  // namespace engine3d_test
