// The rows of one half of a triangle: spans between the left and right
// edge, each stepped exactly in 16.16 fixed point.
#pragma once
#include <cstdint>

namespace engine3d {

// Edges hold buffer positions in 16.16 (row offset included); coord is the
// packed texture coordinate (U upper, V lower) at the left edge.
struct FaceEdges {
    int32_t left;
    int32_t right;
    uint32_t coord;
};

// Per row: the two edge slopes and the packed texture step at the left edge.
struct HalfSteps {
    int32_t leftSlope;
    int32_t rightSlope;
    uint32_t rowStep;
};

// One row of the BackgroundBuffer in 16.16 buffer positions.
constexpr int32_t RowStride = 160 * 65536;

// Moves the edges down n rows without drawing (the part above row 1); each
// texture-step product is truncated to 16 bits.
void SkipRows(FaceEdges& edges, const HalfSteps& steps, int32_t n);

// Draws rows first .. first + count - 1; clip cuts every span to the row's
// columns 0..159. pixelStep is added to the texture coordinate per pixel.
void DrawRows(FaceEdges& edges, const HalfSteps& steps, int32_t first, int32_t count, uint32_t pixelStep,
              const uint8_t* texture, bool clip);

}  // namespace engine3d
