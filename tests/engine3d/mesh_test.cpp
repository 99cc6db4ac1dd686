#include <cmath>
#include <map>
#include <utility>

#include "engine3d/mesh_block.h"
#include "engine3d/normals.h"
#include "engine3d/object_walk.h"
#include "engine_fixture.h"

namespace engine3d_test {
namespace {

using engine3d::MeshVertex;
using engine3d::ReadMeshFace;
using engine3d::Vector16;

constexpr int SurfaceVertices = 415;

const uint16_t* Main() { return engine3d::MainMesh; }

std::vector<uint16_t> Header(const uint16_t* mesh) { return std::vector<uint16_t>(mesh, mesh + 8); }

TEST(MeshBlockTest, MainMeshHasTheShowsLayout) {
    EXPECT_EQ(Header(Main()), (std::vector<uint16_t>{419, 826, 0x0010, 0x09E2, 0x23B2, 0x2D84, 0, 0}));
    EXPECT_EQ(sizeof engine3d::MainMesh, 0x2D84u);
    for (int j = 0; j < 826; ++j) {
        const uint16_t* face = engine3d::MeshFaceWords(Main(), j);
        EXPECT_EQ(face[0], j == 0 ? 0 : 3) << "material of face " << j;
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(face[r] % 4, 0) << "face " << j;
            EXPECT_LT(face[r] / 4, SurfaceVertices) << "face " << j;  // the TetraPoints belong to no face
        }
    }
    for (int i = 0; i < 419; ++i) {
        const Vector16 n = engine3d::MeshNormal(Main(), i);
        EXPECT_TRUE(n.x == 0 && n.y == 0 && n.z == 0) << "normal " << i << " is stored as zero";
    }
}

TEST(MeshBlockTest, MainMeshLiesWithinItsCoordinateRange) {
    for (int i = 0; i < 419; ++i) {
        const Vector16 v = MeshVertex(Main(), i);
        EXPECT_TRUE(v.x >= -2702 && v.x <= 4045 && v.y >= -3989 && v.y <= 2558 && v.z >= -2202 && v.z <= 4095)
            << "vertex " << i;
    }
}

TEST(MeshBlockTest, PointMeshesHaveTheShowsLayoutAndPoints) {
    EXPECT_EQ(Header(engine3d::CubePoints), (std::vector<uint16_t>{16, 0, 0x0010, 0, 0, 0, 0, 0}));
    for (int i = 0; i < 16; ++i) {
        const int h = i < 8 ? 2048 : 1024;
        const Vector16 p = MeshVertex(engine3d::CubePoints, i);
        EXPECT_EQ(p.x, i % 2 == 0 ? -h : h) << "cube point " << i;
        EXPECT_EQ(p.y, (i & 4) ? -h : h) << "cube point " << i;
        EXPECT_EQ(p.z, (i & 2) ? -h : h) << "cube point " << i;
    }
    EXPECT_EQ(sizeof engine3d::TetraPoints, 0x40u);
    EXPECT_EQ(Header(engine3d::TetraPoints), (std::vector<uint16_t>{4, 0, 0x0010, 0x0028, 0x0028, 0x0040, 0, 0}));
    const int16_t tetra[4][3] = {{1, 1, 3276}, {-27, -3191, -462}, {3236, 487, -394}, {-2070, 1860, -1216}};
    for (int i = 0; i < 4; ++i) {
        const Vector16 p = MeshVertex(engine3d::TetraPoints, i);
        const Vector16 onMesh = MeshVertex(Main(), SurfaceVertices + i);
        EXPECT_TRUE(p.x == tetra[i][0] && p.y == tetra[i][1] && p.z == tetra[i][2]) << "tetra point " << i;
        EXPECT_TRUE(onMesh.x == p.x && onMesh.y == p.y && onMesh.z == p.z) << "MainMesh vertex " << SurfaceVertices + i;
        const Vector16 n = engine3d::MeshNormal(engine3d::TetraPoints, i);
        EXPECT_TRUE(n.x == 0 && n.y == 0 && n.z == 0);
    }
}

// Each directed edge once, its reverse once: closed, every edge in two
// faces, and neighbouring faces wound the same way. With 415 vertices and
// 826 faces that makes a sphere-like surface (Euler characteristic 2).
// The generator's vertices and faces, to the bit, as recorded. The show's
// captures are the same on every machine only if its content is: a
// compiler that fused multiplies and adds, or a different sine, once moved
// vertices here without any other test noticing. A deliberate change to the
// generator changes the number.
TEST(MainMeshTest, VerticesAndFacesAreTheRecordedOnes) {
    uint64_t hash = 14695981039346656037u;  // FNV-1a over the words
    auto add = [&hash](uint16_t word) {
        for (const uint8_t byte : {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)}) {
            hash = (hash ^ byte) * 1099511628211u;
        }
    };
    const uint16_t* mesh = Main();
    for (int i = 0; i < engine3d::MeshVertexCount(mesh); ++i) {
        const Vector16 v = MeshVertex(mesh, i);
        for (const int16_t c : {v.x, v.y, v.z}) add(static_cast<uint16_t>(c));
    }
    const uint16_t* faces = engine3d::MeshFaceWords(mesh, 0);
    for (int k = 0; k < 4 * engine3d::MeshFaceCount(mesh); ++k) add(faces[k]);
    EXPECT_EQ(hash, 0xb8573881e62e83d6u);
}

TEST(MainMeshTest, IsClosedAndConsistentlyWound) {
    std::map<std::pair<int, int>, int> directed;
    for (int j = 0; j < 826; ++j) {
        const engine3d::MeshFace f = ReadMeshFace(Main(), j);
        for (int k = 0; k < 3; ++k) ++directed[{f.vertex[k], f.vertex[(k + 1) % 3]}];
    }
    for (const auto& [edge, uses] : directed) {
        ASSERT_EQ(uses, 1) << edge.first << "-" << edge.second;
        ASSERT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }
    EXPECT_EQ(SurfaceVertices - static_cast<int>(directed.size() / 2) + 826, 2);
}

// Positive enclosed volume: the faces are wound counter-clockwise seen from
// outside, as the listing's cull sense 0 needs.
TEST(MainMeshTest, FacesTurnOutward) {
    double volume = 0;
    for (int j = 0; j < 826; ++j) {
        const engine3d::MeshFace f = ReadMeshFace(Main(), j);
        const Vector16 a = MeshVertex(Main(), f.vertex[0]), b = MeshVertex(Main(), f.vertex[1]),
                       c = MeshVertex(Main(), f.vertex[2]);
        volume += a.x * (double(b.y) * c.z - double(b.z) * c.y) - a.y * (double(b.x) * c.z - double(b.z) * c.x) +
                  a.z * (double(b.x) * c.y - double(b.y) * c.x);
    }
    EXPECT_GT(volume, 0);
}

class MainMeshNormalsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine3d::ComputeNormals(mesh_.data());
    }
    // A copy: the program's own MainMesh keeps its zero normals here.
    std::vector<uint16_t> mesh_ = std::vector<uint16_t>(engine3d::MainMesh, std::end(engine3d::MainMesh));
};

TEST_F(MainMeshNormalsTest, EveryFaceVertexGetsANormalOfLengthAbout22000) {
    for (int i = 0; i < 419; ++i) {
        const Vector16 n = engine3d::MeshNormal(mesh_.data(), i);
        const double length = std::hypot(n.x, n.y, n.z);
        if (i < SurfaceVertices) {
            EXPECT_NEAR(length, 21990, 25) << "vertex " << i;
        } else {
            EXPECT_EQ(length, 0) << "vertex " << i;
        }
    }
}

// The per-vertex sums are 16-bit: they must not wrap.
TEST_F(MainMeshNormalsTest, FaceNormalSumsStayWithin16Bits) {
    std::vector<int32_t> sums(3 * SurfaceVertices, 0);
    for (int j = 0; j < 826; ++j) {
        const Vector16 n = engine3d::FaceNormal(mesh_.data(), j);
        EXPECT_TRUE(n.x != 0 || n.y != 0 || n.z != 0) << "face " << j << " has no normal";
        const engine3d::MeshFace f = ReadMeshFace(mesh_.data(), j);
        for (uint16_t v : f.vertex) {
            sums[3 * v] += n.x;
            sums[3 * v + 1] += n.y;
            sums[3 * v + 2] += n.z;
        }
    }
    for (int32_t s : sums) EXPECT_LE(std::abs(s), 32767);
}

// Listing with cull sense 0 keeps the faces that turn toward the viewer,
// at many orientations of the show's scene: compared with the facing of the
// rotated 3D faces. Faces that rounding to whole pixels can turn over (small
// on screen or seen nearly edge-on) may go either way.
TEST_F(MainMeshNormalsTest, ListedFacesAreTheOnesTurnedToTheViewer) {
    engine3d::MeshDirectory[FirstFreeRef] = mesh_.data();
    engine3d::MainMeshObject = {FirstFreeRef, engine3d::ModeDrawn, {0, 0, 0}, {0, 0, 0}, 0, 0, {2000, 0, 0}};
    const double eye = 268435456.0;  // the BaseEntry's distance, in rotated units
    int compared = 0;
    for (int step = 0; step < 400; step += 7) {
        engine3d::BaseEntry.angles[0] = static_cast<uint16_t>(140 * step);
        engine3d::BaseEntry.angles[1] = static_cast<uint16_t>(110 * step);
        engine3d::BaseEntry.angles[2] = static_cast<uint16_t>(60 * step);
        engine3d::WalkObjectTable();

        // Faces are listed in face order; each directed edge names one face.
        std::vector<bool> listed(826, false);
        for (int j = 0, k = 0; j < 826 && k < engine3d::FaceCount; ++j) {
            const engine3d::MeshFace f = ReadMeshFace(mesh_.data(), j);
            if (engine3d::FaceRecords[k][0] == f.vertex[0] * 4 && engine3d::FaceRecords[k][1] == f.vertex[1] * 4) {
                listed[j] = true;
                ++k;
            }
        }

        for (int j = 0; j < 826; ++j) {
            const engine3d::MeshFace f = ReadMeshFace(mesh_.data(), j);
            double p[3][3], screen[3][2];
            for (int i = 0; i < 3; ++i) {
                const Vector16 v = MeshVertex(mesh_.data(), f.vertex[i]);
                const double w[3] = {v.x + 2000.0, double(v.y), double(v.z)};
                for (int r = 0; r < 3; ++r) {
                    const int32_t(&m)[3] = engine3d::RotationMatrix[r];
                    p[i][r] = m[0] * w[0] + m[1] * w[1] + m[2] * w[2];
                }
                screen[i][0] = 128 * p[i][0] / (p[i][2] - eye);
                screen[i][1] = 128 * p[i][1] / (p[i][2] - eye);
            }
            const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            const double toEye[3] = {-p[0][0], -p[0][1], eye - p[0][2]};
            const bool turnedToViewer = n[0] * toEye[0] + n[1] * toEye[1] + n[2] * toEye[2] > 0;

            const double s1[2] = {screen[1][0] - screen[0][0], screen[1][1] - screen[0][1]};
            const double s2[2] = {screen[2][0] - screen[0][0], screen[2][1] - screen[0][1]};
            const double cross = s1[0] * s2[1] - s2[0] * s1[1];
            // Each screen coordinate is rounded by less than a pixel.
            const double roundingBound = 2 * std::sqrt(2.0) * (std::hypot(s1[0], s1[1]) + std::hypot(s2[0], s2[1])) + 8;
            if (std::fabs(cross) <= roundingBound) continue;
            EXPECT_EQ(listed[j], turnedToViewer) << "step " << step << " face " << j;
            ++compared;
        }
    }
    EXPECT_GT(compared, 2000);
}

}  // namespace
}  // namespace engine3d_test
