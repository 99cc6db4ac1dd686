// Triangulates points on the unit sphere as their convex hull (which is
// their Delaunay triangulation on the sphere).
#pragma once
#include <array>
#include <vector>

#include "vec3.h"

namespace meshgen {

using Triangle = std::array<int, 3>;

// Every triangle wound counter-clockwise seen from outside. Needs at least
// four points, all distinct and not all on one plane.
std::vector<Triangle> SphereHull(const std::vector<Vec3>& points);

}  // namespace meshgen
