// The meshes of the show and the 16-bit references by which the
// ObjectTable names them.
#pragma once
#include <cstdint>

#include "assets/mesh/mesh.h"

namespace engine3d {

using assets::CubePoints;
using assets::MainMesh;
using assets::TetraPoints;

constexpr uint16_t EndOfTable = 0;  // ends the ObjectTable
constexpr uint16_t NoMesh = 0xFFFF;
constexpr uint16_t MainMeshRef = 1;

// The blocks that references name, by reference; the places after the
// show's meshes are free.
constexpr int MeshDirectorySize = 8;
extern const uint16_t* MeshDirectory[MeshDirectorySize];

// The block a reference names; null for the two markers, free places and
// unknown values.
const uint16_t* MeshBlock(uint16_t ref);

}  // namespace engine3d
