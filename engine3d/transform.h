// Rotation, translation and perspective projection of a mesh's vertices
// into the frame's projected-vertex arrays.
#pragma once
#include <cstdint>

#include "engine3d/object_table.h"

namespace engine3d {

// 1.15 fixed point (32,768 stands for 1.0), row by row.
extern int32_t RotationMatrix[3][3];

// The transform state of the object being set up: its three effective
// angles and its translation (positions in 1/128 mesh unit).
extern uint16_t EffectiveAngles[3];
extern Vector32 Translation;

// Screen point of the view axis.
constexpr int ScreenCentreX = 80;
constexpr int ScreenCentreY = 66;

// The environment coordinate of a vertex whose normal is zero.
constexpr uint32_t EnvCoordOrigin = 0x30003000;

void BuildRotationMatrix(uint16_t first, uint16_t second, uint16_t third);

// For the glow points: the BaseEntry's angles and position alone; the
// CurrentPivotOffset is left as it is.
void SetupBaseTransform();

// What a transform of the mesh reads and where it writes: its vertex and
// normal records (null when it has none) of x, y, z words, and the frame
// vertex numbers base onward for count vertices, those that land in the
// frame arrays.
struct VertexRun {
    const uint16_t* vertices;
    const uint16_t* normals;
    int base;
    int count;
};
VertexRun VerticesToTransform(const uint16_t* mesh);

// Transforms and projects every vertex of the mesh into frame vertex numbers
// VertexBase + 0 onward, with the current matrix, Translation and
// CurrentPivotOffset. Vertices that would land at MaxFrameVertices or beyond
// are dropped. VertexBase is not changed.
void TransformObjectVertices(const uint16_t* mesh);

// The same, four vertices at a time in vector lanes: the way the walk takes
// where the machine has them (ENGINE_FACE_LANES).
void TransformObjectVerticesInLanes(const uint16_t* mesh);

// The same, sixteen at a time: the walk's way where the machine has AVX-512
// (MachineHasAvx512, only where ENGINE_WIDE_INSTRUCTIONS).
void TransformObjectVerticesInSixteen(const uint16_t* mesh);

}  // namespace engine3d
