/*
 * Defines the parallel per-vertex arrays of a frame and the base from which an object's vertices
 * are numbered.
 */
#include "engine3d/frame_vertices.h"

#include "platform/program_data.h"

namespace engine3d {

PROGRAM_STATE uint16_t VertexBase;
PROGRAM_STATE int16_t ScreenX[MaxFrameVertices];
PROGRAM_STATE int16_t ScreenY[MaxFrameVertices];
PROGRAM_STATE uint16_t DepthKey[MaxFrameVertices];
PROGRAM_STATE uint32_t EnvCoord[MaxFrameVertices];

}  // namespace engine3d
