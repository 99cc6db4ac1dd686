/*
 * Steps the two edges of a triangle half down the picture and fills the pixels between them.
 * SkipRows, where needed, runs before DrawRows; both move the caller's edges, so the bottom half
 * continues where the top half ended.
 */
#include "engine3d/span_loop.h"

#include "engine3d/rasteriser.h"
#include "engine3d/wrapping.h"
#include "surfaces/background_buffer.h"

namespace engine3d {

namespace {

void WriteSpan(int32_t position, int32_t count, uint32_t coord, uint32_t pixelStep, const uint8_t* texture) {
    uint8_t* out = &surfaces::BackgroundBuffer[position];
    for (int32_t i = 0; i < count; ++i) {
        out[i] = FacePixel(texture, coord);
        coord += pixelStep;
    }
}

}  // namespace

void SkipRows(FaceEdges& edges, const HalfSteps& steps, int32_t n) {
    // Multiplied apart so that V's product cannot spill into U: 3 rows of V step 0xFFFF (-1) give
    // 0xFFFD.
    const auto u = static_cast<uint16_t>(n * static_cast<int16_t>(UpperHalf(steps.rowStep)));
    const auto v = static_cast<uint16_t>(n * static_cast<int16_t>(LowerHalf(steps.rowStep)));
    edges.coord += Pack(u, v);
    // No RowStride here: the caller supplies the offset of the first drawn row.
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
            const Span span = ClipToRow(row, start, end, at.coord, pixelStep);
            // A span right of the picture, say columns 170 to 180, comes back with count 160 - 170
            // = -10.
            if (span.count > 0) WriteSpan(span.start, span.count, span.coord, pixelStep, texture);
        } else {
            WriteSpan(start, end - start, at.coord, pixelStep, texture);
        }
        at.coord += steps.rowStep;
        at.left = WrapAdd(WrapAdd(at.left, steps.leftSlope), RowStride);
        at.right = WrapAdd(WrapAdd(at.right, steps.rightSlope), RowStride);
    }
    // Now at row first + count, where DrawBottomHalf reads coord for its new step.
    edges = at;
}

}  // namespace engine3d
