// The meshes held in the program's image, as mesh blocks: runs of
// little-endian 16-bit words (header, vertices, faces, normals).
#pragma once
#include <cstdint>

namespace assets {

// A central ball with three arms, each ending in a smaller ball; closed,
// every edge shared by two faces. Its last four vertices are the
// TetraPoints, used by no face. The normal array is zero until start-up
// computes it, so the block is writable.
constexpr int MainMeshVertexCount = 419;
constexpr int MainMeshFaceCount = 826;
constexpr int MainMeshBytes = 16 + MainMeshVertexCount * 6 + MainMeshFaceCount * 8 + MainMeshVertexCount * 6;
extern uint16_t MainMesh[MainMeshBytes / 2];

// The corners of two cubes about the origin (half sizes 2048 and 1024); no
// faces, no normals.
constexpr int CubePointCount = 16;
constexpr int CubePointsBytes = 16 + CubePointCount * 6;
extern const uint16_t CubePoints[CubePointsBytes / 2];

// Four points on the MainMesh; no faces, four zero normals.
constexpr int TetraPointCount = 4;
constexpr int TetraPointsBytes = 16 + TetraPointCount * 6 + TetraPointCount * 6;
extern const uint16_t TetraPoints[TetraPointsBytes / 2];

}  // namespace assets
