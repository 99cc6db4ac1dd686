#include "engine3d/rasteriser.h"

#include "effects/texture.h"
#include "engine3d/face_list.h"
#include "engine3d/frame_vertices.h"
#include "engine3d/span_loop.h"
#include "engine3d/wrapping.h"
#include "platform/program_data.h"

namespace engine3d {

PROGRAM_STATE const uint8_t* FaceTextureTable[MaterialSlots] = {effects::Texture, effects::Texture, effects::Texture,
                                                                effects::Texture};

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
    const auto du = static_cast<uint16_t>(Signed16(static_cast<uint16_t>(UpperHalf(to) - UpperHalf(from))) / dy);
    const auto dv = static_cast<uint16_t>(Signed16(static_cast<uint16_t>(LowerHalf(to) - LowerHalf(from))) / dy);
    return Pack(du, dv);
}

// The difference of one texture component across row yB, from edge AC to B,
// in 16-bit sums with a 32-bit product.
int16_t DeltaAcrossMiddle(uint16_t a, uint16_t b, uint16_t c, int32_t dyAB, int32_t dyAC) {
    const int32_t product = int32_t{Signed16(static_cast<uint16_t>(a - c))} * dyAB;
    const auto quotient = static_cast<int16_t>(product / dyAC);
    return static_cast<int16_t>(Signed16(static_cast<uint16_t>(b - a)) + quotient);
}

// (delta x 65,536) / width - 1, kept to 16 bits; the -1 belongs to the
// step's definition. The quotient is formed in 64 bits so that no width
// can overflow it.
uint16_t PixelStepComponent(int16_t delta, int32_t width) {
    return static_cast<uint16_t>(int64_t{delta} * 65536 / width - 1);
}

uint32_t PixelStep(const FaceVertex& a, const FaceVertex& b, const FaceVertex& c, int32_t dyAB, int32_t dyAC,
                   int32_t width) {
    const int16_t du = DeltaAcrossMiddle(UpperHalf(a.coord), UpperHalf(b.coord), UpperHalf(c.coord), dyAB, dyAC);
    const int16_t dv = DeltaAcrossMiddle(LowerHalf(a.coord), LowerHalf(b.coord), LowerHalf(c.coord), dyAB, dyAC);
    return Pack(PixelStepComponent(du, width), PixelStepComponent(dv, width));
}

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

}  // namespace

void DrawFace(uint16_t a, uint16_t b, uint16_t c, const uint8_t* texture) {
    if (a >= MaxFrameVertices || b >= MaxFrameVertices || c >= MaxFrameVertices) return;
    FaceVertex A = LoadVertex(a), B = LoadVertex(b), C = LoadVertex(c);

    const bool outsideA = IsOutside(A), outsideB = IsOutside(B), outsideC = IsOutside(C);
    if (outsideA && outsideB && outsideC) return;
    const bool clip = outsideA || outsideB || outsideC;

    OrderByRow(A, B);
    OrderByRow(B, C);
    OrderByRow(A, B);
    if (A.y > LastRow || C.y < TopRow) return;
    // Of two top vertices on one row, A is the left one.
    if (A.y == B.y && A.position >= B.position) {
        const FaceVertex t = A;
        A = B;
        B = t;
    }

    const int32_t dyAB = B.y - A.y, dyAC = C.y - A.y, dyBC = C.y - B.y;
    if (dyAC == 0) return;
    const int32_t slopeAC = WrapSub(C.position, A.position) / dyAC;
    const int32_t slopeAB = dyAB != 0 ? WrapSub(B.position, A.position) / dyAB : 0;
    const int32_t slopeBC = dyBC != 0 ? WrapSub(C.position, B.position) / dyBC : 0;

    // Width at row yB, from edge AC to B.
    const bool widthFromSlopes = dyAB != 0 && slopeAB != slopeAC;
    const int32_t width = widthFromSlopes ? WrapMul(WrapSub(slopeAB, slopeAC), dyAB) : WrapSub(B.position, A.position);
    if (width == 0) return;

    // The left edge's texture step: along AB when B lies left of AC. With
    // AB and AC on one line the top half is at most a pixel wide and takes
    // the step along AC.
    uint32_t rowStep = 0;
    if (dyAB != 0) rowStep = slopeAB < slopeAC ? CoordStep(A.coord, B.coord, dyAB) : CoordStep(A.coord, C.coord, dyAC);
    const uint32_t pixelStep = PixelStep(A, B, C, dyAB, dyAC, width);

    FaceEdges edges{A.position, WrapAdd(A.position, 0x7FFF), A.coord};
    int32_t middleRow = B.y;
    if (dyAB != 0 && B.y > TopRow) {
        const HalfSteps top{Min(slopeAB, slopeAC), Max(slopeAB, slopeAC), rowStep};
        middleRow = Min(B.y, RowLimit);
        int32_t first = A.y;
        if (first < TopRow) {
            SkipRows(edges, top, TopRow - first);
            first = TopRow;
        }
        edges.left = WrapAdd(edges.left, first * RowStride);
        edges.right = WrapAdd(edges.right, first * RowStride);
        DrawRows(edges, top, first, middleRow - first, pixelStep, texture, clip);
    } else {
        // No top half: start both edges at row yB.
        const int32_t onAC = WrapAdd(WrapMul(slopeAC, dyAB), A.position);
        edges.coord += rowStep * static_cast<uint32_t>(dyAB);
        const int32_t rowOffset = Max(A.y, TopRow) * RowStride;
        edges.left = WrapAdd(Min(onAC, B.position), rowOffset);
        edges.right = WrapAdd(WrapAdd(Max(onAC, B.position), 0x7FFF), rowOffset);
    }

    if (dyBC == 0) return;
    const HalfSteps bottom{Max(slopeAC, slopeBC), Min(slopeAC, slopeBC), CoordStep(edges.coord, C.coord, dyBC)};
    const int32_t last = Min(C.y, RowLimit);
    int32_t first = middleRow;
    if (first < TopRow) {
        SkipRows(edges, bottom, TopRow - first);
        first = TopRow;
    }
    if (last - first <= 0) return;
    DrawRows(edges, bottom, first, last - first, pixelStep, texture, clip);
}

void DrawFaces() {
    for (int i = 0; i < FaceListCapacity; ++i) {
        const uint16_t k = LowerHalf(FaceList[i]);
        if (k == 0xFFFF) break;
        if (k >= FaceRecordCapacity) continue;
        const uint16_t (&record)[3] = FaceRecords[k];
        const int slot = record[2] & 3;
        DrawFace(record[0] >> 2, record[1] >> 2, record[2] >> 2, FaceTextureTable[slot]);
    }
}

}  // namespace engine3d
