/*
 * Checks the steps that lead to vertex normals, from the integer square root up to whole meshes. A
 * face normal is the cross product of two edges, scaled to length 2000; ComputeNormals sums the
 * face normals around each vertex, scales the sum to 2000 again, multiplies it by 11 and stores it
 * in the mesh itself. The arithmetic is integer and truncates at several steps, so the expected
 * values are exact results of that order of steps and not rounded true ones.
 */
#include "engine3d/normals.h"

#include <cmath>
#include <random>

#include "engine_fixture.h"

namespace engine3d_test {
namespace {

using engine3d::IntegerSquareRoot;
using engine3d::MeshNormal;
using engine3d::NormaliseTo2000;
using engine3d::Vector16;

void ExpectVector(Vector16 v, int x, int y, int z, const char* what) {
    EXPECT_EQ(v.x, x) << what;
    EXPECT_EQ(v.y, y) << what;
    EXPECT_EQ(v.z, z) << what;
}

TEST(IntegerSquareRootTest, IsTheLargestRootNotAbove) {
    const struct {
        uint32_t n, root;
    } cases[] = {{0, 0}, {1, 1}, {24, 4}, {25, 5}, {0xFFFFFFFF, 65535}, {65535u * 65535u, 65535}, {0x3FFFFFFF, 32767}};
    for (const auto& c : cases) EXPECT_EQ(IntegerSquareRoot(c.n), c.root) << c.n;

    std::mt19937 random(1);
    for (int i = 0; i < 10000; ++i) {
        const uint32_t n = random();
        // The root is held in 64 bits because for r = 65535 the square of r + 1 is 2^32, which
        // would wrap to 0 in 32 bits and fail the second check.
        const uint64_t r = IntegerSquareRoot(n);
        ASSERT_LE(r * r, n);
        ASSERT_GT((r + 1) * (r + 1), n);
    }
}

TEST(NormaliseTo2000Test, ScalesToLength2000TruncatingTowardZero) {
    ExpectVector(NormaliseTo2000({3, 4, 0}), 1200, 1600, 0, "(3, 4, 0)");
    // The length is 5, so each component is multiplied by 2000 / 5 = 400.
    ExpectVector(NormaliseTo2000({-3, 0, 4}), -1200, 0, 1600, "(-3, 0, 4)");
    ExpectVector(NormaliseTo2000({0, 0, 0}), 0, 0, 0, "zero");
    // Length 33 (1150 = 33.9^2): 909.09, -303.03, 1818.18.
    ExpectVector(NormaliseTo2000({15, -5, 30}), 909, -303, 1818, "(15, -5, 30)");
    // The squares sum to 3 * 2^30, which fits in 32 bits only as unsigned. The root is 56755, and
    // 32768 * 2000 / 56755 = 1154.7 is cut to 1154.
    ExpectVector(NormaliseTo2000({-32768, -32768, -32768}), -1154, -1154, -1154, "largest");
}

// The given triangle, shifted right by 6: (11, -4, 14), (11, 2, 15), (6, -1, 17).
const std::vector<Point> GivenTriangle = {{715, -211, 942}, {733, 181, 962}, {434, -11, 1128}};

// The shift rounds down, so -211 becomes -4. The edges from the first vertex are (0, 6, 1) and
// (-5, 3, 3), and their cross product is (15, -5, 30). Swapping the last two vertices negates it.
TEST(FaceNormalTest, FollowsTheShiftedVerticesAndTheirOrder) {
    const std::vector<uint16_t> forward = MakeMesh(GivenTriangle, {{0, {0, 1, 2}}}, true);
    ExpectVector(engine3d::FaceNormal(forward.data(), 0), 909, -303, 1818, "given order");
    const std::vector<uint16_t> reversed = MakeMesh(GivenTriangle, {{0, {0, 2, 1}}}, true);
    ExpectVector(engine3d::FaceNormal(reversed.data(), 0), -909, 303, -1818, "reversed");
}

TEST(ComputeNormalsTest, VertexGetsItsFacesNormalScaledBy11AndUnusedGetZero) {
    std::vector<Point> vertices = GivenTriangle;
    vertices.push_back({100, 100, 100});  // in no face
    std::vector<uint16_t> mesh = MakeMesh(vertices, {{0, {0, 1, 2}}}, true);
    // Header word 4 is the byte offset of the normals, so half of it is the word index.
    uint16_t* normals = mesh.data() + mesh[4] / 2;
    // The junk in all four normals shows that old contents do not enter the sums and that the
    // unused vertex is really set to zero.
    std::fill(normals, normals + 12, uint16_t{0x5555});

    engine3d::ComputeNormals(mesh.data());
    // (909, -303, 1818) has length 2055: (884, -294, 1769) times 11.
    for (int v = 0; v < 3; ++v) ExpectVector(MeshNormal(mesh.data(), v), 9724, -3234, 19459, "face vertex");
    ExpectVector(MeshNormal(mesh.data(), 3), 0, 0, 0, "unused vertex");
}

TEST(ComputeNormalsTest, AveragesAroundEachVertexOutwardForAnOutwardMesh) {
    std::vector<uint16_t> mesh = Tetrahedron(1000);
    engine3d::ComputeNormals(mesh.data());
    for (int v = 0; v < 4; ++v) {
        const Vector16 n = MeshNormal(mesh.data(), v);
        const Vector16 p = engine3d::MeshVertex(mesh.data(), v);
        // Three faces around a corner of a regular tetrahedron: the normal
        // points along the corner's own direction.
        EXPECT_NEAR(std::hypot(n.x, n.y, n.z), 22000, 20) << "vertex " << v;
        EXPECT_GT(n.x * p.x + n.y * p.y + n.z * p.z, 0) << "vertex " << v;
        // Components are multiples of 11, so a tolerance of 2 in effect asks for equal sizes.
        EXPECT_NEAR(std::abs(n.x), std::abs(n.y), 2);
        EXPECT_NEAR(std::abs(n.x), std::abs(n.z), 2);
    }
}

TEST(ComputeNormalsTest, LeavesMeshesWithoutFacesOrNormalsAlone) {
    std::vector<uint16_t> points = MakeMesh({{1, 2, 3}}, {}, true);
    // The nonzero last word would reveal a normal array that was cleared although the mesh has no
    // faces.
    points.back() = 0x1234;
    const std::vector<uint16_t> pointsBefore = points;
    engine3d::ComputeNormals(points.data());
    EXPECT_EQ(points, pointsBefore);

    // Faces but no normal array: nothing may be written over the header.
    std::vector<uint16_t> bare = MakeMesh(GivenTriangle, {{0, {0, 1, 2}}}, false);
    const std::vector<uint16_t> bareBefore = bare;
    engine3d::ComputeNormals(bare.data());
    EXPECT_EQ(bare, bareBefore);
}

}  // namespace
}  // namespace engine3d_test
