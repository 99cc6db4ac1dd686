// Start-up preparation of a mesh: a normal for every vertex, averaged from
// the faces around it, for the environment mapping.
#pragma once
#include <cstdint>

#include "engine3d/mesh_block.h"

namespace engine3d {

// Room for the face normals of the largest mesh processed.
constexpr int FaceNormalCapacity = 1024;

// The largest r with r * r <= n.
uint32_t IntegerSquareRoot(uint32_t n);

// Rescales v to length 2000; a zero vector stays zero.
Vector16 NormaliseTo2000(Vector16 v);

// The normal of face j from its vertices shifted right by 6, brought to
// length 2000. It follows the face's vertex order.
Vector16 FaceNormal(const uint16_t* mesh, int j);

// Fills the mesh's normal array: each vertex gets the normalised sum of the
// normals of its faces, times 11 (a length of about 22,000); a vertex of no
// face gets (0, 0, 0). Returns at once for a mesh without faces, without a
// normal array, or with more faces than FaceNormalCapacity.
void ComputeNormals(uint16_t* mesh);

}  // namespace engine3d
