/*
 * Improves a triangulation by flipping edges, then tests and measures the result. Flipping and
 * checking both rest on directed edges: in a consistently wound closed mesh, each edge appears
 * once in each direction, so looking up the reverse finds the neighbouring face. Flips rewrite
 * faces in place and leave positions and the face count unchanged.
 */
#include "surface_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace meshgen {

namespace {

constexpr double Pi = 3.14159265358979323846;

using Edge = std::pair<int, int>;

// Each directed edge with the face it belongs to and that face's corner
// opposite it.
struct EdgeUse {
    int face;
    int opposite;
};

// Face {4, 7, 9} yields (4,7) opposite 9, (7,9) opposite 4 and (9,4) opposite 7.
std::map<Edge, EdgeUse> DirectedEdges(const std::vector<Triangle>& faces) {
    std::map<Edge, EdgeUse> edges;
    for (size_t f = 0; f < faces.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            edges[{faces[f][k], faces[f][(k + 1) % 3]}] = {static_cast<int>(f), faces[f][(k + 2) % 3]};
        }
    }
    return edges;
}

double AngleAt(Vec3 corner, Vec3 a, Vec3 b) {
    const Vec3 u = Normalised(a - corner), v = Normalised(b - corner);
    // Rounding can push the dot product of unit vectors just past 1, where acos would return NaN.
    return std::acos(std::clamp(Dot(u, v), -1.0, 1.0));
}

Vec3 FaceNormal(const std::vector<Vec3>& p, const Triangle& t) { return Cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]); }

// Flips one edge that is not locally Delaunay; false when there is none.
bool FlipOne(const std::vector<Vec3>& p, std::vector<Triangle>& faces) {
    // Rebuilt on every call, because a flip changes the edges and opposite corners of two faces.
    const std::map<Edge, EdgeUse> edges = DirectedEdges(faces);
    for (const auto& [edge, use] : edges) {
        const auto [a, b] = edge;
        if (a > b) continue;  // each undirected edge once
        // Needs a closed mesh: at throws when the reverse edge is missing.
        const EdgeUse& other = edges.at({b, a});
        const int c = use.opposite, d = other.opposite;
        // Angles of 100 and 95 degrees call for a flip. The tolerance stops a square's 90 + 90
        // from flipping back and forth on rounding.
        if (AngleAt(p[c], p[a], p[b]) + AngleAt(p[d], p[a], p[b]) <= Pi + 1e-9) continue;
        if (edges.count({c, d})) continue;
        // Replaces a-b with c-d. The outer edges c-a, a-d, d-b and b-c keep their directions, so
        // the neighbouring faces still match.
        const Triangle first{c, a, d}, second{d, b, c};
        const Vec3 before = FaceNormal(p, faces[use.face]) + FaceNormal(p, faces[other.face]);
        if (Dot(FaceNormal(p, first), before) <= 0 || Dot(FaceNormal(p, second), before) <= 0) continue;
        faces[use.face] = first;
        faces[other.face] = second;
        return true;
    }
    return false;
}

}  // namespace

void FlipToSurfaceDelaunay(const std::vector<Vec3>& positions, std::vector<Triangle>& faces) {
    // The cap guarantees an end even if flips were to cycle.
    for (int flips = 0; flips < 100000 && FlipOne(positions, faces); ++flips) {}
}

std::string CheckClosedAndOutward(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                                  const std::vector<Triangle>& faces) {
    std::map<Edge, int> uses;
    for (const Triangle& t : faces) {
        if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) return "a face repeats a vertex";
        for (int k = 0; k < 3; ++k) ++uses[{t[k], t[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : uses) {
        if (count != 1) return "a directed edge is used twice";
        // Passing this loop means the directed edges pair up exactly, which the halving in the
        // Euler count relies on.
        if (!uses.count({edge.second, edge.first})) return "an edge has only one face";
    }
    std::vector<bool> used(positions.size(), false);
    for (const Triangle& t : faces) {
        for (int v : t) used[v] = true;
    }
    // Only vertices that some face uses are counted, so loose points don't upset the sum. A
    // tetrahedron gives 4 - 12 / 2 + 4 = 2.
    const long vertices = std::count(used.begin(), used.end(), true);
    const long euler = vertices - static_cast<long>(uses.size() / 2) + static_cast<long>(faces.size());
    if (euler != 2) return "not of sphere topology";
    for (const Triangle& t : faces) {
        const Vec3 n = FaceNormal(positions, t);
        for (int v : t) {
            if (Dot(n, normals[v]) <= 0) return "a face turns inward";
        }
    }
    return "";
}

double SmallestAngle(const std::vector<Vec3>& p, const std::vector<Triangle>& faces) {
    double smallest = 180;
    for (const Triangle& t : faces) {
        for (int k = 0; k < 3; ++k) {
            smallest = std::min(smallest, AngleAt(p[t[k]], p[t[(k + 1) % 3]], p[t[(k + 2) % 3]]) * 180 / Pi);
        }
    }
    return smallest;
}

int LargestValence(int vertexCount, const std::vector<Triangle>& faces) {
    std::vector<int> valence(vertexCount, 0);
    for (const Triangle& t : faces) {
        for (int v : t) ++valence[v];
    }
    // Needs at least one vertex, since the maximum of an empty range can't be dereferenced.
    return *std::max_element(valence.begin(), valence.end());
}

}  // namespace meshgen
