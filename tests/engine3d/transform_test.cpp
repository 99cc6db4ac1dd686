
#include "engine3d/transform.h"
#include "engine_fixture.h"

namespace engine3d_test {
namespace {

using engine3d::DepthKey;
using engine3d::EnvCoord;
using engine3d::RotationMatrix;
using engine3d::ScreenX;
using engine3d::ScreenY;

class TransformTest : public EngineTest {
protected:
    // The show's distance, no pivot, the matrix at angle 0.
    void SetUp() override {
        EngineTest::SetUp();
        engine3d::Translation = {0, 0, static_cast<int32_t>(0xAA100000u)};
        engine3d::VertexBase = 0;
        engine3d::BuildRotationMatrix(0, 0, 0);
    }
};

TEST_F(TransformTest, MatrixAtAngleZeroIsThePinnedOne) {
    const int32_t expected[3][3] = {{-32768, -1, -2}, {2, 0, -32768}, {1, -32768, 0}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(RotationMatrix[r][c], expected[r][c]) << "m" << r << c;
    }
}

// m21 is minus the cosine of the first angle, so it shows the table index.
TEST_F(TransformTest, AngleSelectsTableEntryByItsUpperElevenBits) {
    const struct {
        uint16_t angle;
        int index;
    } cases[] = {{31, 0}, {32, 1}, {0xFFFF, 2047}, {0x8000, 1024}};
    for (const auto& c : cases) {
        engine3d::BuildRotationMatrix(c.angle, 0, 0);
        EXPECT_EQ(RotationMatrix[2][1], -(surfaces::SineTable[c.index] >> 15)) << "angle " << c.angle;
    }
}

// Wrong signs or swapped terms break orthogonality at once, so a rotation
// at any angles must keep rows of length 32,768 at right angles, turning
// the right way (determinant +1).
TEST_F(TransformTest, MatrixIsARotationAtAnyAngles) {
    for (uint32_t i = 0; i < 200; ++i) {
        const auto a = static_cast<uint16_t>(i * 7919), b = static_cast<uint16_t>(i * 104729),
                   c = static_cast<uint16_t>(i * 1299709);
        engine3d::BuildRotationMatrix(a, b, c);
        double m[3][3];
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) m[r][k] = RotationMatrix[r][k] / 32768.0;
        }
        for (int r = 0; r < 3; ++r) {
            for (int s = 0; s < 3; ++s) {
                const double dot = m[r][0] * m[s][0] + m[r][1] * m[s][1] + m[r][2] * m[s][2];
                EXPECT_NEAR(dot, r == s ? 1.0 : 0.0, 0.002) << "angles " << a << " " << b << " " << c;
            }
        }
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        EXPECT_NEAR(det, 1.0, 0.003);
    }
}

TEST_F(TransformTest, ProjectsPinnedPointsAtAngleZero) {
    const std::vector<uint16_t> mesh = MakeMesh({{0, 0, 0}, {1000, 0, 0}, {0, 0, 1000}, {0, 1000, 0}}, {}, false);
    engine3d::TransformObjectVertices(mesh.data());
    const struct {
        int16_t x, y;
        uint16_t depth;
    } expected[] = {{80, 66, 0x4000}, {95, 66, 0x4000}, {80, 81, 0x4000}, {80, 66, 0x3FE0}};
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(ScreenX[g], expected[g].x) << "vertex " << g;
        EXPECT_EQ(ScreenY[g], expected[g].y) << "vertex " << g;
        EXPECT_EQ(DepthKey[g], expected[g].depth) << "vertex " << g;
    }
}

// The pivot is added before the rotation; positions are in 1/128 mesh unit
// and only their low 24 bits count.
TEST_F(TransformTest, PivotAndTranslationMoveThePoint) {
    const std::vector<uint16_t> mesh = MakeMesh({{0, 0, 0}}, {}, false);
    engine3d::CurrentPivotOffset = {1000, 0, 0};
    engine3d::TransformObjectVertices(mesh.data());
    EXPECT_EQ(ScreenX[0], 95);

    engine3d::CurrentPivotOffset = {0, 0, 0};
    engine3d::Translation.x = -128000;  // the X' of vertex (1000, 0, 0)
    engine3d::TransformObjectVertices(mesh.data());
    EXPECT_EQ(ScreenX[0], 95);
    EXPECT_EQ(DepthKey[0], 0x4000);  // independent of the translation

    const int16_t before[2] = {ScreenX[0], ScreenY[0]};
    engine3d::Translation.z = static_cast<int32_t>(static_cast<uint32_t>(engine3d::Translation.z) + 0x01000000u);
    engine3d::TransformObjectVertices(mesh.data());
    EXPECT_EQ(ScreenX[0], before[0]);
    EXPECT_EQ(ScreenY[0], before[1]);
}

TEST_F(TransformTest, EnvCoordPacksTheRotatedNormalWithCarry) {
    std::vector<uint16_t> mesh = MakeMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {}, true);
    // Normals: zero; (1000, 0, 0) -> a = -32,768,000, b = 2000; (0, 0, 1000)
    // -> a = -2000, b = -32,768,000, whose lower half carries into U.
    const int16_t normals[3][3] = {{0, 0, 0}, {1000, 0, 0}, {0, 0, 1000}};
    uint16_t* normalArray = mesh.data() + mesh[4] / 2;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) normalArray[3 * i + k] = static_cast<uint16_t>(normals[i][k]);
    }
    engine3d::TransformObjectVertices(mesh.data());
    EXPECT_EQ(EnvCoord[0], 0x30003000u);
    EXPECT_EQ(EnvCoord[1], 0x2E0C3000u);
    EXPECT_EQ(EnvCoord[2], 0x30002E0Cu);
}

TEST_F(TransformTest, WritesFromVertexBaseAndLeavesIt) {
    const std::vector<uint16_t> mesh = MakeMesh({{0, 0, 0}, {1000, 0, 0}}, {}, false);
    engine3d::VertexBase = 7;
    ScreenX[7] = ScreenX[8] = ScreenX[9] = -1;
    engine3d::TransformObjectVertices(mesh.data());
    EXPECT_EQ(ScreenX[7], 80);
    EXPECT_EQ(ScreenX[8], 95);
    EXPECT_EQ(ScreenX[9], -1);
    EXPECT_EQ(engine3d::VertexBase, 7);
}

TEST_F(TransformTest, DropsVerticesBeyondTheFrameArrays) {
    const std::vector<uint16_t> mesh = MakeMesh({{0, 0, 0}, {1000, 0, 0}, {0, 0, 1000}, {0, 1000, 0}}, {}, false);
    engine3d::VertexBase = engine3d::MaxFrameVertices - 2;
    engine3d::TransformObjectVertices(mesh.data());  // under ASan, a write past the arrays fails here
    EXPECT_EQ(ScreenX[engine3d::MaxFrameVertices - 2], 80);
    EXPECT_EQ(ScreenX[engine3d::MaxFrameVertices - 1], 95);

    engine3d::VertexBase = 60000;
    engine3d::TransformObjectVertices(mesh.data());
}

// Never met in the show; such a vertex is put on the view axis.
TEST_F(TransformTest, VertexInTheEyePlaneLandsOnTheViewAxis) {
    // Its rotated Z is 0, and so is the translation's.
    const std::vector<uint16_t> mesh = MakeMesh({{0, 0, 1000}}, {}, false);
    engine3d::Translation = {0, 0, 0};
    engine3d::TransformObjectVertices(mesh.data());
    EXPECT_EQ(ScreenX[0], engine3d::ScreenCentreX);
    EXPECT_EQ(ScreenY[0], engine3d::ScreenCentreY);
}

TEST_F(TransformTest, BaseTransformTakesTheBaseEntryAloneAndKeepsThePivot) {
    engine3d::BaseEntry.angles[0] = 100;
    engine3d::BaseEntry.angles[1] = 200;
    engine3d::BaseEntry.angles[2] = 300;
    engine3d::BaseEntry.position = {5, 6, 7};
    engine3d::CurrentPivotOffset = {1000, 0, 0};
    engine3d::SetupBaseTransform();
    EXPECT_EQ(engine3d::EffectiveAngles[0], 100);
    EXPECT_EQ(engine3d::EffectiveAngles[1], 200);
    EXPECT_EQ(engine3d::EffectiveAngles[2], 300);
    EXPECT_EQ(engine3d::Translation.x, 5);
    EXPECT_EQ(engine3d::Translation.y, 6);
    EXPECT_EQ(engine3d::Translation.z, 7);
    EXPECT_EQ(engine3d::CurrentPivotOffset.x, 1000);
}

}  // namespace
}  // namespace engine3d_test
