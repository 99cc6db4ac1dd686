#include "effects/glow_points.h"

#include "engine3d/frame_vertices.h"
#include "engine3d/mesh_block.h"
#include "engine3d/meshes.h"
#include "engine3d/object_table.h"
#include "engine3d/transform.h"
#include "platform/program_data.h"

namespace effects {

PROGRAM_STATE uint16_t GlowPointsOff;
PROGRAM_STATE const uint16_t* GlowPointMesh = engine3d::CubePoints;

// Points i and i + 8 share a colour.
const GlowSteps GlowColours[GlowColourCount] = {
    {233, 66, 33},  {283, 33, 166}, {200, 100, 33}, {166, 100, 66}, {66, 233, 33},  {33, 283, 166},
    {100, 200, 33}, {100, 166, 66}, {233, 66, 33},  {283, 33, 166}, {200, 100, 33}, {166, 100, 66},
    {66, 233, 33},  {33, 283, 166}, {100, 200, 33}, {100, 166, 66},
};

namespace {

// The glow's offset from the projected point.
constexpr int16_t GlowOffsetX = 3;
constexpr int16_t GlowOffsetY = 2;

}  // namespace

// Nearer points have a larger depth key and get a larger sprite.
int16_t GlowPointSize(uint16_t depthKey) {
    const auto depth = static_cast<int16_t>(depthKey - 0x4000);
    const auto scaled = static_cast<int16_t>(3 * depth);
    return static_cast<int16_t>((scaled >> 5) + 19);
}

void DrawGlowPoints() {
    if (GlowPointsOff != 0) return;

    engine3d::VertexBase = 0;
    engine3d::SetupBaseTransform();
    const engine3d::SceneObject& base = engine3d::BaseEntry;
    engine3d::BuildRotationMatrix(base.angles[0], base.angles[1], base.angles[2]);
    engine3d::TransformObjectVertices(GlowPointMesh);

    // The colours name 16 points; a point mesh has no more.
    int count = engine3d::MeshVertexCount(GlowPointMesh);
    if (count > GlowColourCount) count = GlowColourCount;
    for (int i = 0; i < count; ++i) {
        DrawGlow(static_cast<int16_t>(engine3d::ScreenX[i] + GlowOffsetX),
                 static_cast<int16_t>(engine3d::ScreenY[i] + GlowOffsetY), GlowPointSize(engine3d::DepthKey[i]),
                 GlowColours[i]);
    }
}

}  // namespace effects
