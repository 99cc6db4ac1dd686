#include "sphere_hull.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace meshgen {

namespace {

// Positive when p lies on the outer side of triangle t.
double Volume(const std::vector<Vec3>& points, const Triangle& t, Vec3 p) {
    const Vec3 a = points[t[0]];
    return Dot(Cross(points[t[1]] - a, points[t[2]] - a), p - a);
}

// The first four points that span a solid, wound outward.
std::vector<Triangle> StartTetrahedron(const std::vector<Vec3>& points, std::vector<int>& rest) {
    int d = 3;
    while (d < static_cast<int>(points.size()) &&
           std::fabs(Dot(Cross(points[1] - points[0], points[2] - points[0]), points[d] - points[0])) < 1e-12) {
        ++d;
    }
    if (d == static_cast<int>(points.size())) throw std::runtime_error("points lie on one plane");
    std::vector<Triangle> faces = {{0, 1, 2}, {0, 1, d}, {1, 2, d}, {2, 0, d}};
    // Turn each face outward, away from the tetrahedron's centre.
    const Vec3 centre = 0.25 * (points[0] + points[1] + points[2] + points[d]);
    for (Triangle& f : faces) {
        if (Volume(points, f, centre) > 0) std::swap(f[1], f[2]);
    }
    for (int i = 3; i < static_cast<int>(points.size()); ++i) {
        if (i != d) rest.push_back(i);
    }
    return faces;
}

}  // namespace

std::vector<Triangle> SphereHull(const std::vector<Vec3>& points) {
    std::vector<int> rest;
    std::vector<Triangle> faces = StartTetrahedron(points, rest);
    for (int p : rest) {
        // Directed edges of the faces that p sees; the horizon is those whose
        // reverse belongs to a face p does not see.
        std::map<std::pair<int, int>, int> visibleEdges;
        std::vector<Triangle> kept;
        for (const Triangle& f : faces) {
            if (Volume(points, f, points[p]) > 0) {
                for (int k = 0; k < 3; ++k) visibleEdges[{f[k], f[(k + 1) % 3]}] = 1;
            } else {
                kept.push_back(f);
            }
        }
        if (visibleEdges.empty()) throw std::runtime_error("a point lies inside the hull");
        for (const auto& [edge, unused] : visibleEdges) {
            if (!visibleEdges.count({edge.second, edge.first})) kept.push_back({edge.first, edge.second, p});
        }
        faces = kept;
    }
    return faces;
}

}  // namespace meshgen
