// Generates the mesh blocks of the show: MainMesh (a central ball with
// three arms ending in smaller balls, sampled, triangulated and checked
// here), CubePoints and TetraPoints.
//
// usage: mesh_generator OUTPUT.cpp
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "mesh_blocks.h"
#include "site_selection.h"
#include "sphere_hull.h"
#include "surface_mesh.h"
#include "tripod_shape.h"

namespace meshgen {
namespace {

// The glow points that sit on the mesh: the three end-ball centres and a
// point on the back of the central ball.
const Point16 TetraPointList[4] = {{1, 1, 3276}, {-27, -3191, -462}, {3236, 487, -394}, {-2070, 1860, -1216}};

constexpr int SurfaceVertexCount = 415;  // a closed triangle mesh of 826 faces
constexpr int CandidateCount = 30000;
constexpr int Relaxations = 12;

// Where the mesh must stay.
constexpr int MinX = -2702, MaxX = 4045, MinY = -3989, MaxY = 2558, MinZ = -2202, MaxZ = 4095;

Vec3 ToVec3(const Point16& p) { return {double(p.x), double(p.y), double(p.z)}; }

ShapeParameters MainMeshShape() {
    ShapeParameters s;
    s.ballRadius = 1550;
    // The fourth glow point lies on the ball's surface, opposite the arms.
    const Vec3 back = ToVec3(TetraPointList[3]);
    s.ballCentre = (1 - s.ballRadius / Length(back)) * back;
    for (int i = 0; i < 3; ++i) s.armEnds[i] = ToVec3(TetraPointList[i]);
    s.endRadius = 760;
    s.neckRadius = 480;
    s.ballFillet = 350;
    s.endFillet = 200;
    return s;
}

int16_t Round16(double v) { return static_cast<int16_t>(std::lround(v)); }

bool WithinRange(const Point16& p) {
    return p.x >= MinX && p.x <= MaxX && p.y >= MinY && p.y <= MaxY && p.z >= MinZ && p.z <= MaxZ;
}

// The smallest index first (keeping the winding), then faces in order of
// their vertices, so the listing is stable and easy to follow.
void OrderFaces(std::vector<Triangle>& faces) {
    for (Triangle& t : faces) std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    std::sort(faces.begin(), faces.end());
}

struct SurfaceMesh {
    std::vector<Point16> vertices;
    std::vector<Triangle> faces;
};

bool Fail(const std::string& what) {
    std::fprintf(stderr, "mesh_generator: %s\n", what.c_str());
    return false;
}

bool BuildSurfaceMesh(SurfaceMesh& mesh) {
    const TripodShape shape(MainMeshShape());
    const std::vector<SurfacePoint> candidates = shape.Candidates(CandidateCount);
    const std::vector<int> sites = SelectSites(candidates, SurfaceVertexCount, Relaxations);

    std::vector<Vec3> preimages, positions, normals;
    for (int s : sites) {
        preimages.push_back(candidates[s].preimage);
        normals.push_back(candidates[s].normal);
        const Point16 p{Round16(candidates[s].position.x), Round16(candidates[s].position.y),
                        Round16(candidates[s].position.z)};
        if (!WithinRange(p)) return Fail("a vertex lies outside the coordinate range");
        mesh.vertices.push_back(p);
        positions.push_back(ToVec3(p));
    }
    mesh.faces = SphereHull(preimages);
    FlipToSurfaceDelaunay(positions, mesh.faces);
    const std::string problem = CheckClosedAndOutward(positions, normals, mesh.faces);
    if (!problem.empty()) return Fail(problem);
    OrderFaces(mesh.faces);
    std::fprintf(stderr, "mesh_generator: %zu vertices, %zu faces, smallest angle %.1f, largest valence %d\n",
                 mesh.vertices.size(), mesh.faces.size(), SmallestAngle(positions, mesh.faces),
                 LargestValence(SurfaceVertexCount, mesh.faces));
    return true;
}

std::vector<uint16_t> MainMeshBlock(const SurfaceMesh& mesh) {
    std::vector<Point16> vertices = mesh.vertices;
    vertices.insert(vertices.end(), std::begin(TetraPointList), std::end(TetraPointList));
    std::vector<FaceEntry> faces;
    for (size_t j = 0; j < mesh.faces.size(); ++j) {
        faces.push_back(
            {static_cast<uint16_t>(j == 0 ? 0 : 3), {mesh.faces[j][0], mesh.faces[j][1], mesh.faces[j][2]}});
    }
    return MeshBlock(vertices, faces, true);
}

// Point i: x = -h for even i, +h for odd; y = -h with bit 2 set, z = -h
// with bit 1 set; h = 2048 for the outer cube (0..7), 1024 for the inner.
std::vector<uint16_t> CubePointsBlock() {
    std::vector<Point16> points;
    for (int i = 0; i < 16; ++i) {
        const int16_t h = i < 8 ? 2048 : 1024;
        points.push_back({static_cast<int16_t>(i & 1 ? h : -h), static_cast<int16_t>(i & 4 ? -h : h),
                          static_cast<int16_t>(i & 2 ? -h : h)});
    }
    std::vector<uint16_t> words = MeshBlock(points, {}, false);
    // The show's block names neither a face array nor its own size.
    words[3] = 0;
    words[5] = 0;
    return words;
}

std::vector<uint16_t> TetraPointsBlock() {
    return MeshBlock(std::vector<Point16>(std::begin(TetraPointList), std::end(TetraPointList)), {}, true);
}

}  // namespace
}  // namespace meshgen

int main(int argc, char** argv) {
    using namespace meshgen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: mesh_generator OUTPUT.cpp\n");
        return 2;
    }
    SurfaceMesh mesh;
    if (!BuildSurfaceMesh(mesh)) return 1;
    const std::string source = BlocksSource({
        {"PROGRAM_STATE uint16_t MainMesh[MainMeshBytes / 2]",
         "415 surface vertices, then the four TetraPoints; 826 faces; zero normals", MainMeshBlock(mesh)},
        {"const uint16_t CubePoints[CubePointsBytes / 2]", "corners of two cubes about the origin", CubePointsBlock()},
        {"const uint16_t TetraPoints[TetraPointsBytes / 2]", "the four glow points on the MainMesh",
         TetraPointsBlock()},
    });
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    return out ? 0 : 1;
}
