// The glow points: a glow at each projected point of the GlowPointMesh,
// placed by the BaseEntry's transform alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/glow.h"
#include "effects/glow_points.h"
#include "engine3d/frame_vertices.h"
#include "engine3d/meshes.h"
#include "engine3d/object_table.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/sine_table.h"

namespace {

// Copies the whole buffer, so a picture kept this way survives later clearing and drawing.
std::vector<uint8_t> Picture() { return {surfaces::RgbBuffer, surfaces::RgbBuffer + surfaces::RgbBufferBytes}; }

class GlowPointsTest : public ::testing::Test {
protected:
    // Tests leave these globals changed (OffLeavesThePictureAlone ends with GlowPointsOff at 1),
    // so each one starts from the same switch, mesh, BaseEntry and pivot.
    void SetUp() override {
        surfaces::BuildSineTable();
        std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
        effects::GlowPointsOff = 0;
        effects::GlowPointMesh = engine3d::CubePoints;
        engine3d::BaseEntry.position = {0, 0, static_cast<int32_t>(0xAA100000)};
        for (uint16_t& angle : engine3d::BaseEntry.angles) angle = 0;
        engine3d::CurrentPivotOffset = {0, 0, 0};
    }

    // What DrawGlowPoints should have drawn, from the points it projected.
    static std::vector<uint8_t> ExpectedGlows(int points) {
        // Reads the ScreenX, ScreenY and DepthKey left by the last DrawGlowPoints, so it must run
        // after that call. It also overwrites the picture, so the drawn one has to be copied
        // first.
        std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
        for (int i = 0; i < points; ++i) {
            // A glow's centre lies 3 columns right of its projected point and 2 rows below it:
            // (54, 91) glows at (57, 93).
            effects::DrawGlow(static_cast<int16_t>(engine3d::ScreenX[i] + 3),
                              static_cast<int16_t>(engine3d::ScreenY[i] + 2),
                              effects::GlowPointSize(engine3d::DepthKey[i]), effects::GlowColours[i]);
        }
        return Picture();
    }
};

TEST(GlowPointSize, GrowsWithDepthKeyIn16BitArithmetic) {
    struct Size {
        uint16_t depthKey;
        int16_t size;
    };
    // Each size here equals the low 16 bits of 3 x key, taken unsigned and shifted right by 5,
    // less 1517. For 0x4000 that is 0xC000 >> 5 = 1536, giving 19; for 0x7000 the product 0x15000
    // wraps to 0x5000, giving 640 - 1517 = -877.
    const Size cases[] = {
        {0x4000, 19},   {0x4001, 19},   {0x3FFF, 18}, {0x4020, 22}, {0x3F00, -5}, {0x4100, 43},  // drawn as sprite 31
        {0x3000, -365}, {0x7000, -877},  // 3 x 0x3000 wraps to -28,672: no glow
        {0x9000, -109},
    };
    for (const Size& c : cases) EXPECT_EQ(effects::GlowPointSize(c.depthKey), c.size) << c.depthKey;
}

TEST_F(GlowPointsTest, OffLeavesThePictureAlone) {
    std::memset(surfaces::RgbBuffer, 17, surfaces::RgbBufferBytes);
    const std::vector<uint8_t> before = Picture();
    // A call that draws leaves VertexBase at 0, so a starting value other than 0 shows that the
    // switch skips that step too.
    engine3d::VertexBase = 123;
    effects::GlowPointsOff = 1;
    effects::DrawGlowPoints();
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(engine3d::VertexBase, 123);
}

TEST_F(GlowPointsTest, EachPointGetsItsGlowAndColour) {
    struct Case {
        const uint16_t* mesh;
        int points;
    };
    for (const Case& c : {Case{engine3d::CubePoints, 16}, Case{engine3d::TetraPoints, 4}}) {
        std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
        engine3d::VertexBase = 77;  // left over from the faces' frame
        effects::GlowPointMesh = c.mesh;
        effects::DrawGlowPoints();
        // Kept before ExpectedGlows clears the buffer and draws into it.
        const std::vector<uint8_t> drawn = Picture();
        EXPECT_EQ(engine3d::VertexBase, 0);
        // Without this check, two blank pictures would compare equal and pass.
        EXPECT_NE(drawn, std::vector<uint8_t>(surfaces::RgbBufferBytes, 0));
        EXPECT_EQ(drawn, ExpectedGlows(c.points)) << c.points << " points";
    }
}

TEST_F(GlowPointsTest, CubePointZeroAtRestGlowsAt57And93WithSprite12) {
    // Point 0 is (-2048, 2048, 2048). With all angles 0 it rotates to
    // (67,102,720, -67,112,960, -67,110,912); the BaseEntry's distance makes
    // D = -335,546,368, so it projects to (54, 91) with depth key 16,319.
    effects::DrawGlowPoints();
    EXPECT_EQ(engine3d::ScreenX[0], 54);
    EXPECT_EQ(engine3d::ScreenY[0], 91);
    EXPECT_EQ(engine3d::DepthKey[0], 16319);
    // 3 x 16,319 = 48,957; shifted right by 5 that is 1529, and 1529 - 1517 = 12.
    EXPECT_EQ(effects::GlowPointSize(16319), 12);
}

TEST_F(GlowPointsTest, FollowTheBaseEntryAloneAboutTheCurrentPivot) {
    effects::DrawGlowPoints();
    const std::vector<uint8_t> atRest = Picture();

    // Another object's motion does not move them.
    engine3d::MainMeshObject.angles[0] = 0x1234;
    engine3d::MainMeshObject.position.x = 500000;
    // Glows add to what the buffer holds, so a second drawing without this clearing would come out
    // brighter.
    std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
    effects::DrawGlowPoints();
    EXPECT_EQ(Picture(), atRest);

    // The BaseEntry's motion and the pivot in effect do.
    engine3d::BaseEntry.angles[1] = 0x2000;
    std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
    effects::DrawGlowPoints();
    EXPECT_NE(Picture(), atRest);
    // Back at rest, so that only the pivot can account for the next difference.
    engine3d::BaseEntry.angles[1] = 0;

    engine3d::CurrentPivotOffset = {1000, 0, 0};
    std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
    effects::DrawGlowPoints();
    EXPECT_NE(Picture(), atRest);
    EXPECT_EQ(engine3d::CurrentPivotOffset.x, 1000);
}

}  // namespace
