// Glows at the projected points of a small point mesh that moves with the
// scene's BaseEntry.
#pragma once
#include <cstdint>

#include "effects/glow.h"

namespace effects {

// Not 0: no glow points are drawn.
extern uint16_t GlowPointsOff;

// The point mesh whose points glow: engine3d::CubePoints (16 points) or
// engine3d::TetraPoints (4 points).
extern const uint16_t* GlowPointMesh;

// The colour of each point, by point index.
constexpr int GlowColourCount = 16;
extern const GlowSteps GlowColours[GlowColourCount];

// The sprite size of a point's glow: ((3 (depthKey - 0x4000)) >> 5) + 19,
// product and shift on signed 16-bit values.
int16_t GlowPointSize(uint16_t depthKey);

// Projects the GlowPointMesh with the BaseEntry's transform alone (into the
// frame vertex numbers from 0, after the faces are drawn) and draws a glow
// at each point, larger the nearer it is.
void DrawGlowPoints();

}  // namespace effects
