// Improving and checking the triangulation on the actual surface.
#pragma once
#include <string>
#include <vector>

#include "sphere_hull.h"
#include "vec3.h"

namespace meshgen {

// Flips edges until every edge is locally Delaunay on the surface (the two
// angles facing it sum to at most 180 degrees). A flip is skipped when its
// edge exists already or when it would fold the surface.
void FlipToSurfaceDelaunay(const std::vector<Vec3>& positions, std::vector<Triangle>& faces);

// Empty when the mesh is closed (each edge in exactly two faces, once in
// each direction), of sphere topology, and every face turns to the side
// of the outward normals at its vertices; otherwise what is wrong.
std::string CheckClosedAndOutward(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                                  const std::vector<Triangle>& faces);

// The smallest corner angle of any face, in degrees, and the largest
// number of faces around a vertex.
double SmallestAngle(const std::vector<Vec3>& positions, const std::vector<Triangle>& faces);
int LargestValence(int vertexCount, const std::vector<Triangle>& faces);

}  // namespace meshgen
