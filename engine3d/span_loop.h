// The rows of one half of a triangle: spans between the left and right
// edge, each stepped exactly in 16.16 fixed point.
#pragma once
#include <cstdint>

#include "engine3d/rasteriser.h"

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
constexpr int32_t RowPixels = 160;

// V bits 8..14 pick one of every other row, U bits 7..15 the column.
inline uint8_t FacePixel(const uint8_t* texture, uint32_t coord) {
    const uint32_t address = ((coord >> 8) & 127) * 512 + ((coord >> 23) & 511);
    return static_cast<uint8_t>(texture[address] + FaceColourOffset);
}

// Buffer positions start .. start + count - 1, from texture coordinate coord.
struct Span {
    int32_t start;
    int32_t count;
    uint32_t coord;
};

// The span from start up to end cut to the columns 0..159 of its row; the
// pixels cut off on the left still advance the texture coordinate.
inline Span ClipToRow(int32_t row, int32_t start, int32_t end, uint32_t coord, uint32_t pixelStep) {
    const int32_t rowStart = row * RowPixels;
    int32_t first = start - rowStart;
    int32_t last = end - rowStart;
    if (first < 0) {
        coord += static_cast<uint32_t>(-first) * pixelStep;
        first = 0;
    }
    if (last > RowPixels) last = RowPixels;
    return Span{rowStart + first, last - first, coord};
}

// Moves the edges down n rows without drawing (the part above row 1); each
// texture-step product is truncated to 16 bits.
void SkipRows(FaceEdges& edges, const HalfSteps& steps, int32_t n);

// Draws rows first .. first + count - 1; clip cuts every span to the row's
// columns 0..159. pixelStep is added to the texture coordinate per pixel.
void DrawRows(FaceEdges& edges, const HalfSteps& steps, int32_t first, int32_t count, uint32_t pixelStep,
              const uint8_t* texture, bool clip);

}  // namespace engine3d
