/*
 * Maps mesh references to blocks by table index; the unlisted places 4 to 7 start out null.
 */
#include "engine3d/meshes.h"

#include "platform/program_data.h"

namespace engine3d {

PROGRAM_STATE const uint16_t* MeshDirectory[MeshDirectorySize] = {nullptr, MainMesh, CubePoints, TetraPoints};

const uint16_t* MeshBlock(uint16_t ref) { return ref < MeshDirectorySize ? MeshDirectory[ref] : nullptr; }

}  // namespace engine3d
