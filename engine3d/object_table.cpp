#include "engine3d/object_table.h"

#include "engine3d/meshes.h"
#include "platform/program_data.h"

namespace engine3d {

// The BaseEntry's z acts as 0x100000 (times 256: the distance 0x10000000);
// the upper byte is lost to the 32-bit scaling.
PROGRAM_STATE SceneObject ObjectTable[ObjectTableSize] = {
    {NoMesh, ModeDrawn, {0, 0, static_cast<int32_t>(0xAA100000u)}, {0, 0, 0}, 0, 0, {0, 0, 0}},
    {MainMeshRef, ModeHidden, {0, 0, 0}, {0, 0, 0}, 0, 0, {0, 0, 0}},
    {EndOfTable, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, {0, 0, 0}},
};

PROGRAM_STATE Vector32 CurrentPivotOffset;
PROGRAM_STATE uint16_t CurrentCullSense;
PROGRAM_STATE uint16_t CurrentMaterialBase;

}  // namespace engine3d
