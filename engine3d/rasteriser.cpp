#include "engine3d/rasteriser.h"

#include "engine3d/face_list.h"
#include "engine3d/frame_vertices.h"
#include "engine3d/rasteriser_batch.h"
#include "engine3d/rasteriser_lanes.h"
#include "engine3d/rasteriser_listing.h"
#include "engine3d/small_division.h"
#include "engine3d/span_loop.h"
#include "engine3d/wrapping.h"
#include "platform/program_data.h"
#include "surfaces/texture.h"

namespace engine3d {

PROGRAM_STATE const uint8_t* FaceTextureTable[MaterialSlots] = {surfaces::Texture, surfaces::Texture, surfaces::Texture,
                                                                surfaces::Texture};

namespace {

constexpr int32_t TopRow = 1;  // row 0 never receives face pixels
constexpr int32_t LastRow = 132;
constexpr int32_t RowLimit = LastRow + 1;

// Column x in the upper half, row y in the lower: also a 16.16 column
// position whose fraction comes from the row bits.
struct FaceVertex {
    int32_t position;
    int32_t y;
    uint32_t coord;
};

FaceVertex LoadVertex(uint16_t g) {
    const uint32_t packed = Pack(static_cast<uint16_t>(ScreenX[g]), static_cast<uint16_t>(ScreenY[g]));
    return FaceVertex{static_cast<int32_t>(packed), ScreenY[g], EnvCoord[g]};
}

// x below 0, above 160, or 160 on any row but 0.
bool IsOutside(const FaceVertex& v) { return static_cast<uint32_t>(v.position) > 0x00A00000u; }

void OrderByRow(FaceVertex& a, FaceVertex& b) {
    if (a.y >= b.y) {
        const FaceVertex t = a;
        a = b;
        b = t;
    }
}

int16_t Signed16(uint16_t v) { return static_cast<int16_t>(v); }

// The per-row texture step from one coordinate to another over dy rows:
// each half a 16-bit difference divided with truncation.
uint32_t CoordStep(uint32_t from, uint32_t to, int32_t dy) {
    const auto du =
        static_cast<uint16_t>(DivideByRows(Signed16(static_cast<uint16_t>(UpperHalf(to) - UpperHalf(from))), dy));
    const auto dv =
        static_cast<uint16_t>(DivideByRows(Signed16(static_cast<uint16_t>(LowerHalf(to) - LowerHalf(from))), dy));
    return Pack(du, dv);
}

// The difference of one texture component across row yB, from edge AC to B,
// in 16-bit sums with a 32-bit product.
int16_t DeltaAcrossMiddle(uint16_t a, uint16_t b, uint16_t c, int32_t dyAB, int32_t dyAC) {
    const int32_t product = int32_t{Signed16(static_cast<uint16_t>(a - c))} * dyAB;
    const auto quotient = static_cast<int16_t>(DivideByRows(product, dyAC));
    return static_cast<int16_t>(Signed16(static_cast<uint16_t>(b - a)) + quotient);
}

// (delta x 65,536) / width - 1, kept to 16 bits; the -1 belongs to the
// step's definition. The product fits in 32 bits; only -2^31 / -1 does
// not, and its 32-bit wrap, -2^31, has the same low 16 bits as 2^31.
uint16_t PixelStepComponent(int16_t delta, int32_t width) {
    const int32_t scaled = WrapMul(delta, 65536);
    const int32_t quotient = width == -1 ? WrapNeg(scaled) : scaled / width;
    return static_cast<uint16_t>(WrapSub(quotient, 1));
}

uint32_t PixelStep(const FaceVertex& a, const FaceVertex& b, const FaceVertex& c, int32_t dyAB, int32_t dyAC,
                   int32_t width) {
    const int16_t du = DeltaAcrossMiddle(UpperHalf(a.coord), UpperHalf(b.coord), UpperHalf(c.coord), dyAB, dyAC);
    const int16_t dv = DeltaAcrossMiddle(LowerHalf(a.coord), LowerHalf(b.coord), LowerHalf(c.coord), dyAB, dyAC);
    return Pack(PixelStepComponent(du, width), PixelStepComponent(dv, width));
}

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

// A face with its vertices ordered top (a) to bottom (c), its edge slopes
// and its texture steps.
struct FaceShape {
    FaceVertex a, b, c;
    int32_t dyAB, dyAC, dyBC;
    int32_t slopeAB, slopeAC, slopeBC;
    uint32_t rowStep;  // along the left edge of the top half
    uint32_t pixelStep;
};

// Top vertex first; of two top vertices on one row, the left one. False
// when the face misses the rows 1..132.
bool OrderVertices(FaceVertex& a, FaceVertex& b, FaceVertex& c) {
    OrderByRow(a, b);
    OrderByRow(b, c);
    OrderByRow(a, b);
    if (a.y > LastRow || c.y < TopRow) return false;
    if (a.y == b.y && a.position >= b.position) {
        const FaceVertex t = a;
        a = b;
        b = t;
    }
    return true;
}

// Slopes, the width at row yB and the texture steps. False when the face
// has no area to draw.
bool ShapeFace(FaceShape& f) {
    f.dyAB = f.b.y - f.a.y;
    f.dyAC = f.c.y - f.a.y;
    f.dyBC = f.c.y - f.b.y;
    if (f.dyAC == 0) return false;
    f.slopeAC = DivideByRows(WrapSub(f.c.position, f.a.position), f.dyAC);
    f.slopeAB = f.dyAB != 0 ? DivideByRows(WrapSub(f.b.position, f.a.position), f.dyAB) : 0;
    f.slopeBC = f.dyBC != 0 ? DivideByRows(WrapSub(f.c.position, f.b.position), f.dyBC) : 0;

    // From edge AC to B.
    const bool widthFromSlopes = f.dyAB != 0 && f.slopeAB != f.slopeAC;
    const int32_t width =
        widthFromSlopes ? WrapMul(WrapSub(f.slopeAB, f.slopeAC), f.dyAB) : WrapSub(f.b.position, f.a.position);
    if (width == 0) return false;

    // Along AB when B lies left of AC. With AB and AC on one line the top
    // half is at most a pixel wide and takes the step along AC.
    f.rowStep = 0;
    if (f.dyAB != 0) {
        f.rowStep =
            f.slopeAB < f.slopeAC ? CoordStep(f.a.coord, f.b.coord, f.dyAB) : CoordStep(f.a.coord, f.c.coord, f.dyAC);
    }
    f.pixelStep = PixelStep(f.a, f.b, f.c, f.dyAB, f.dyAC, width);
    return true;
}

// Rows yA to yB - 1; returns the row where the bottom half begins.
int32_t DrawTopHalf(const FaceShape& f, FaceEdges& edges, const uint8_t* texture, bool clip) {
    const HalfSteps top{Min(f.slopeAB, f.slopeAC), Max(f.slopeAB, f.slopeAC), f.rowStep};
    const int32_t middleRow = Min(f.b.y, RowLimit);
    int32_t first = f.a.y;
    if (first < TopRow) {
        SkipRows(edges, top, TopRow - first);
        first = TopRow;
    }
    edges.left = WrapAdd(edges.left, first * RowStride);
    edges.right = WrapAdd(edges.right, first * RowStride);
    DrawRows(edges, top, first, middleRow - first, f.pixelStep, texture, clip);
    return middleRow;
}

// Without a top half to draw, both edges start at row yB: one on edge AC,
// the other at B.
int32_t StartAtMiddleRow(const FaceShape& f, FaceEdges& edges) {
    const int32_t onAC = WrapAdd(WrapMul(f.slopeAC, f.dyAB), f.a.position);
    edges.coord += f.rowStep * static_cast<uint32_t>(f.dyAB);
    const int32_t rowOffset = Max(f.a.y, TopRow) * RowStride;
    edges.left = WrapAdd(Min(onAC, f.b.position), rowOffset);
    edges.right = WrapAdd(WrapAdd(Max(onAC, f.b.position), 0x7FFF), rowOffset);
    return f.b.y;
}

// Rows yB to yC - 1, the left edge's texture step taken afresh toward C.
void DrawBottomHalf(const FaceShape& f, FaceEdges& edges, int32_t middleRow, const uint8_t* texture, bool clip) {
    if (f.dyBC == 0) return;
    const HalfSteps bottom{Max(f.slopeAC, f.slopeBC), Min(f.slopeAC, f.slopeBC),
                           CoordStep(edges.coord, f.c.coord, f.dyBC)};
    const int32_t last = Min(f.c.y, RowLimit);
    int32_t first = middleRow;
    if (first < TopRow) {
        SkipRows(edges, bottom, TopRow - first);
        first = TopRow;
    }
    if (last - first <= 0) return;
    DrawRows(edges, bottom, first, last - first, f.pixelStep, texture, clip);
}

}  // namespace

void DrawFace(uint16_t a, uint16_t b, uint16_t c, const uint8_t* texture) {
    if (a >= MaxFrameVertices || b >= MaxFrameVertices || c >= MaxFrameVertices) return;
    FaceShape f;
    f.a = LoadVertex(a);
    f.b = LoadVertex(b);
    f.c = LoadVertex(c);

    const bool outsideA = IsOutside(f.a), outsideB = IsOutside(f.b), outsideC = IsOutside(f.c);
    if (outsideA && outsideB && outsideC) return;
    // Faces wholly inside the columns need no horizontal clipping.
    const bool clip = outsideA || outsideB || outsideC;

    if (!OrderVertices(f.a, f.b, f.c) || !ShapeFace(f)) return;

    FaceEdges edges{f.a.position, WrapAdd(f.a.position, 0x7FFF), f.a.coord};
    const bool hasTopHalf = f.dyAB != 0 && f.b.y > TopRow;
    const int32_t middleRow = hasTopHalf ? DrawTopHalf(f, edges, texture, clip) : StartAtMiddleRow(f, edges);
    DrawBottomHalf(f, edges, middleRow, texture, clip);
}

void DrawFaces() {
#if ENGINE_FACE_LANES
    DrawFacesInBatches();
#else
    DrawFacesOneByOne();
#endif
}

void DrawFacesOneByOne() { ForEachListedFace(DrawFace); }

}  // namespace engine3d
