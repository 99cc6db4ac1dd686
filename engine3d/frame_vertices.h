// The projected vertices of one frame, indexed by frame vertex number: the
// object's VertexBase at its setup plus the vertex index.
#pragma once
#include <cstdint>

namespace engine3d {

constexpr int MaxFrameVertices = 500;

// Vertices placed so far in this frame.
extern uint16_t VertexBase;

extern int16_t ScreenX[MaxFrameVertices];
extern int16_t ScreenY[MaxFrameVertices];
extern uint16_t DepthKey[MaxFrameVertices];

// The environment-map coordinate from the rotated normal: U in the upper
// 16 bits, V in the lower.
extern uint32_t EnvCoord[MaxFrameVertices];

}  // namespace engine3d
