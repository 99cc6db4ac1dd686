#include "engine3d/span_loop.h"

#include "engine3d/rasteriser.h"
#include "engine3d/wrapping.h"
#include "surfaces/background_buffer.h"

namespace engine3d {

namespace {

constexpr int32_t RowPixels = 160;

// V bits 8..14 pick one of every other row, U bits 7..15 the column.
uint8_t FacePixel(const uint8_t* texture, uint32_t coord) {
    const uint32_t address = ((coord >> 8) & 127) * 512 + ((coord >> 23) & 511);
    return static_cast<uint8_t>(texture[address] + FaceColourOffset);
}

void WriteSpan(int32_t position, int32_t count, uint32_t coord, uint32_t pixelStep, const uint8_t* texture) {
    uint8_t* out = &surfaces::BackgroundBuffer[position];
    for (int32_t i = 0; i < count; ++i) {
        out[i] = FacePixel(texture, coord);
        coord += pixelStep;
    }
}

// The span cut to the columns of its row; the pixels cut off on the left
// still advance the texture coordinate.
void WriteClippedSpan(int32_t row, int32_t start, int32_t end, uint32_t coord, uint32_t pixelStep,
                      const uint8_t* texture) {
    const int32_t rowStart = row * RowPixels;
    int32_t first = start - rowStart;
    int32_t last = end - rowStart;
    if (first < 0) {
        coord += static_cast<uint32_t>(-first) * pixelStep;
        first = 0;
    }
    if (last > RowPixels) last = RowPixels;
    if (first >= last) return;
    WriteSpan(rowStart + first, last - first, coord, pixelStep, texture);
}

}  // namespace

void SkipRows(FaceEdges& edges, const HalfSteps& steps, int32_t n) {
    const auto u = static_cast<uint16_t>(n * static_cast<int16_t>(UpperHalf(steps.rowStep)));
    const auto v = static_cast<uint16_t>(n * static_cast<int16_t>(LowerHalf(steps.rowStep)));
    edges.coord += Pack(u, v);
    edges.left = WrapAdd(edges.left, WrapMul(n, steps.leftSlope));
    edges.right = WrapAdd(edges.right, WrapMul(n, steps.rightSlope));
}

void DrawRows(FaceEdges& edges, const HalfSteps& steps, int32_t first, int32_t count, uint32_t pixelStep,
              const uint8_t* texture, bool clip) {
    // Kept in locals: a pixel store could otherwise alias them.
    FaceEdges at = edges;
    for (int32_t row = first; row < first + count; ++row) {
        const int32_t start = at.left >> 16;
        const int32_t end = at.right >> 16;
        if (clip) {
            WriteClippedSpan(row, start, end, at.coord, pixelStep, texture);
        } else {
            WriteSpan(start, end - start, at.coord, pixelStep, texture);
        }
        at.coord += steps.rowStep;
        at.left = WrapAdd(WrapAdd(at.left, steps.leftSlope), RowStride);
        at.right = WrapAdd(WrapAdd(at.right, steps.rightSlope), RowStride);
    }
    edges = at;
}

}  // namespace engine3d
