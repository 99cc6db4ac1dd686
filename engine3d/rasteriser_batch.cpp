#include "engine3d/rasteriser_batch.h"

#include "engine3d/rasteriser_lanes.h"

#if ENGINE_FACE_LANES

#include <cstring>

#include "engine3d/frame_vertices.h"
#include "engine3d/rasteriser_listing.h"
#include "engine3d/span_loop.h"
#include "engine3d/span_loop_list.h"
#include "engine3d/wide_instructions.h"
#include "platform/program_data.h"

namespace engine3d {

namespace {

using lanes::Doubles;
using lanes::Ints;
using lanes::Words;

constexpr int32_t TopRow = 1;  // row 0 never receives face pixels
constexpr int32_t LastRow = 132;
constexpr int32_t RowLimit = LastRow + 1;

// The corners of a batch's faces as their face records give them: position
// (x upper, y lower) and packed texture coordinate.
struct BatchCorners {
    int32_t position[3][BatchFaces];
    uint32_t coord[3][BatchFaces];
};

template <typename Vector, typename Element>
Vector Load(const Element* from) {
    Vector v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <typename Vector, typename Element>
void Store(Element* to, Vector v) {
    std::memcpy(to, &v, sizeof v);
}

// Each frame vertex's packed position, and on which side of the picture's
// rows it lies (RowsAbove: above row 1, RowsBelow: below row 132), worked
// out for all of them at once before the faces are gathered.
constexpr uint8_t RowsAbove = 1, RowsBelow = 2;
PROGRAM_STATE int32_t VertexPosition[MaxFrameVertices];
PROGRAM_STATE uint8_t VertexRows[MaxFrameVertices];

uint8_t RowSide(int16_t y) {
    return static_cast<uint8_t>((y < TopRow ? RowsAbove : 0) | (y > LastRow ? RowsBelow : 0));
}

void PrepareVertices() {
    constexpr int Lanes = 8;
    int g = 0;
    for (; g + Lanes <= MaxFrameVertices; g += Lanes) {
        const lanes::Shorts x = Load<lanes::Shorts>(&ScreenX[g]), y = Load<lanes::Shorts>(&ScreenY[g]);
        Store(&VertexPosition[g], __builtin_shufflevector(y, x, 0, 8, 1, 9, 2, 10, 3, 11));
        Store(&VertexPosition[g + 4], __builtin_shufflevector(y, x, 4, 12, 5, 13, 6, 14, 7, 15));
        const lanes::Shorts side = ((y < TopRow) & RowsAbove) | ((y > LastRow) & RowsBelow);
        for (int k = 0; k < Lanes; ++k) VertexRows[g + k] = static_cast<uint8_t>(side[k]);
    }
    for (; g < MaxFrameVertices; ++g) {
        const auto position = Pack(static_cast<uint16_t>(ScreenX[g]), static_cast<uint16_t>(ScreenY[g]));
        VertexPosition[g] = static_cast<int32_t>(position);
        VertexRows[g] = RowSide(ScreenY[g]);
    }
}

struct LaneCorner {
    Ints position;
    Words coord;
};

Ints RowOf(Ints position) { return lanes::Signed16(position); }

// Row y's offset in 16.16 buffer positions: y x 160 x 65,536.
Ints RowOffset(Ints y) { return Ints(((Words(y) << 7) + (Words(y) << 5)) << 16); }

void ExchangeIf(Ints mask, LaneCorner& a, LaneCorner& b) {
    const Ints position = (a.position ^ b.position) & mask;
    const Words coord = (a.coord ^ b.coord) & Words(mask);
    a.position ^= position;
    b.position ^= position;
    a.coord ^= coord;
    b.coord ^= coord;
}

// The row in the upper 16 bits: ordered as the rows are.
Ints RowKey(const LaneCorner& v) { return Ints(Words(v.position) << 16); }

// Top corner first; of two top corners on one row, the left one.
void OrderCorners(LaneCorner& a, LaneCorner& b, LaneCorner& c) {
    ExchangeIf(RowKey(a) >= RowKey(b), a, b);
    ExchangeIf(RowKey(b) >= RowKey(c), b, c);
    ExchangeIf(RowKey(a) >= RowKey(b), a, b);
    ExchangeIf((RowKey(a) == RowKey(b)) & (a.position >= b.position), a, b);
}

// Each half a 16-bit difference divided by the rows, truncated, packed.
[[gnu::always_inline]] inline Words CoordStep(Words from, Words to, const Doubles& perRow) {
    const Ints du = lanes::Signed16(Ints((to >> 16) - (from >> 16)));
    const Ints dv = lanes::Signed16(Ints(to - from));
    const Words qu = Words(lanes::Divide(du, perRow));
    const Words qv = Words(lanes::Divide(dv, perRow));
    return (qu << 16) | (qv & 0xFFFF);
}

// One texture component's difference across row yB, from edge AC to B, in
// 16-bit sums; the product of the 16-bit difference and dyAB is exact in
// double precision.
Ints DeltaAcrossMiddle(Words a, Words b, Words c, const Doubles& rowsAB, const Doubles& perRowAC) {
    const Ints quotient = lanes::Truncated(lanes::ToDoubles(lanes::Signed16(Ints(a - c))) * rowsAB * perRowAC);
    return lanes::Signed16(Ints(b - a + Words(quotient)));
}

// (delta x 65,536) / width - 1 in 16 bits. The one quotient beyond 32
// bits, -2^31 / -1, converts to -2^31, which has the low 16 bits of 2^31.
Words PixelStepComponent(Ints delta, const Doubles& perWidth) {
    const Ints quotient = lanes::Divide(Ints(Words(delta) << 16), perWidth);
    return (Words(quotient) - 1) & 0xFFFF;
}

LaneCorner LoadCorner(const BatchCorners& corners, int corner, int first) {
    return LaneCorner{Load<Ints>(&corners.position[corner][first]), Load<Words>(&corners.coord[corner][first])};
}

// The set-up of four faces, in three stages so that the stages of a
// batch's groups of four, each a long chain of dependent steps, run side by
// side. Lanes whose face draws nothing end with a count of 0; every division
// there still has a divisor that is not 0 and a quotient that fits.

// Stage one: the corners in order, the rows between them and the edge slopes.
struct LaneShape {
    LaneCorner a, b, c;
    Ints yA, yB, yC, dyAB, dyAC, dyBC;
    Ints outside, drawn;
    Doubles perRowAB, perRowAC, perRowBC;
    Ints slopeAB, slopeAC, slopeBC;
};

LaneShape ShapeLanes(const BatchCorners& corners, int first) {
    LaneShape f;
    f.a = LoadCorner(corners, 0, first);
    f.b = LoadCorner(corners, 1, first);
    f.c = LoadCorner(corners, 2, first);
    const Ints outsideA = Words(f.a.position) > 0x00A00000u, outsideB = Words(f.b.position) > 0x00A00000u,
               outsideC = Words(f.c.position) > 0x00A00000u;
    f.outside = outsideA | outsideB | outsideC;
    OrderCorners(f.a, f.b, f.c);
    f.yA = RowOf(f.a.position);
    f.yB = RowOf(f.b.position);
    f.yC = RowOf(f.c.position);
    f.dyAB = f.yB - f.yA;
    f.dyAC = f.yC - f.yA;
    f.dyBC = f.yC - f.yB;
    f.drawn = ~(outsideA & outsideB & outsideC) & (f.yA <= LastRow) & (f.yC >= TopRow) & (f.dyAC != 0);
    const Ints one = Ints{} + 1;
    f.perRowAB = lanes::Reciprocal(lanes::Select(f.dyAB == 0, one, f.dyAB));
    f.perRowAC = lanes::Reciprocal(lanes::Select(f.dyAC == 0, one, f.dyAC));
    f.perRowBC = lanes::Reciprocal(lanes::Select(f.dyBC == 0, one, f.dyBC));
    f.slopeAC = lanes::Divide(lanes::WrapSub(f.c.position, f.a.position), f.perRowAC);
    f.slopeAB = lanes::Divide(lanes::WrapSub(f.b.position, f.a.position), f.perRowAB);
    f.slopeBC = lanes::Divide(lanes::WrapSub(f.c.position, f.b.position), f.perRowBC);
    return f;
}

// Stage two: the width at row yB and the texture steps.
struct LaneSteps {
    Ints width;
    Words topStep, pixelStep;
};

LaneSteps StepLanes(const LaneShape& f) {
    LaneSteps s;
    // From edge AC to B.
    const Ints widthFromSlopes = (f.dyAB != 0) & (f.slopeAB != f.slopeAC);
    s.width = lanes::Select(widthFromSlopes, lanes::WrapMul(lanes::WrapSub(f.slopeAB, f.slopeAC), f.dyAB),
                            lanes::WrapSub(f.b.position, f.a.position));
    // Along AB when B lies left of AC, else along AC.
    const Ints bOnLeft = f.slopeAB < f.slopeAC;
    const Words leftStep = CoordStep(f.a.coord, lanes::Select(bOnLeft, f.b.coord, f.c.coord),
                                     lanes::Select(bOnLeft, f.perRowAB, f.perRowAC));
    s.topStep = lanes::Select(f.dyAB != 0, leftStep, Words{});
    const Doubles rowsAB = lanes::ToDoubles(f.dyAB);
    const Ints du = DeltaAcrossMiddle(f.a.coord >> 16, f.b.coord >> 16, f.c.coord >> 16, rowsAB, f.perRowAC);
    const Ints dv = DeltaAcrossMiddle(f.a.coord & 0xFFFF, f.b.coord & 0xFFFF, f.c.coord & 0xFFFF, rowsAB, f.perRowAC);
    const Doubles perWidth = lanes::Reciprocal(lanes::Select(s.width == 0, Ints{} + 1, s.width));
    s.pixelStep = (PixelStepComponent(du, perWidth) << 16) | PixelStepComponent(dv, perWidth);
    return s;
}

// Stage three: where the rows start, how many take each half's steps.
void PlanLanes(const LaneShape& f, const LaneSteps& s, int first, BatchRows& rows) {
    const Words topStep = s.topStep;
    // With a top half: from row yA, or from row 1 with the rows above skipped.
    const Ints hasTop = (f.dyAB != 0) & (f.yB > TopRow);
    const Ints topLeft = lanes::Min(f.slopeAB, f.slopeAC), topRight = lanes::Max(f.slopeAB, f.slopeAC);
    const Ints topSkip = lanes::Max(TopRow - f.yA, Ints{});
    const Ints topFirst = lanes::Max(f.yA, Ints{} + TopRow);
    const Ints topMiddle = lanes::Min(f.yB, Ints{} + RowLimit);
    const Ints topOffset = RowOffset(topFirst);
    const Ints topStartLeft = lanes::WrapAdd(lanes::WrapAdd(f.a.position, lanes::WrapMul(topSkip, topLeft)), topOffset);
    const Ints topStartRight = lanes::WrapAdd(
        lanes::WrapAdd(lanes::WrapAdd(f.a.position, Ints{} + 0x7FFF), lanes::WrapMul(topSkip, topRight)), topOffset);
    const Words topStartCoord = f.a.coord + lanes::HalvesTimes(topStep, topSkip);
    const Ints topRows = lanes::Select(hasTop, topMiddle - topFirst, Ints{});

    // Without: both edges start at row yB, one on edge AC, the other at B,
    // with row max(yA, 1)'s offset.
    const Ints onAC = lanes::WrapAdd(lanes::WrapMul(f.slopeAC, f.dyAB), f.a.position);
    const Ints middleLeft = lanes::WrapAdd(lanes::Min(onAC, f.b.position), topOffset);
    const Ints middleRight = lanes::WrapAdd(lanes::WrapAdd(lanes::Max(onAC, f.b.position), Ints{} + 0x7FFF), topOffset);

    // Where the left edge's texture coordinate reaches row yB (row 133 for
    // a top half cut there): after the top half's rows, or dyAB rows on.
    const Words middleCoord =
        lanes::Select(hasTop, topStartCoord, f.a.coord) + topStep * Words(lanes::Select(hasTop, topRows, f.dyAB));
    Ints left = lanes::Select(hasTop, topStartLeft, middleLeft);
    Ints right = lanes::Select(hasTop, topStartRight, middleRight);
    Words coord = lanes::Select(hasTop, topStartCoord, middleCoord);
    const Ints middle = lanes::Select(hasTop, topMiddle, f.yB);

    // The bottom half: the left edge's texture step taken afresh toward C
    // from where the top half leaves it; rows above row 1 skipped.
    const Words bottomStep = CoordStep(middleCoord, f.c.coord, f.perRowBC);
    const Ints bottomLeft = lanes::Max(f.slopeAC, f.slopeBC), bottomRight = lanes::Min(f.slopeAC, f.slopeBC);
    const Ints bottomSkip = lanes::Max(TopRow - middle, Ints{});
    left = lanes::WrapAdd(left, lanes::WrapMul(bottomSkip, bottomLeft));
    right = lanes::WrapAdd(right, lanes::WrapMul(bottomSkip, bottomRight));
    coord += lanes::HalvesTimes(bottomStep, bottomSkip);
    const Ints bottomFirst = lanes::Max(middle, Ints{} + TopRow);
    const Ints bottomRows = lanes::Max(lanes::Min(f.yC, Ints{} + RowLimit) - bottomFirst, Ints{}) & (f.dyBC != 0);
    const Ints count = topRows + bottomRows;
    const Ints drawn = f.drawn & (s.width != 0) & (count > 0);

    const Words stride = Words{} + static_cast<uint32_t>(RowStride);
    Store(&rows.left[first], left);
    Store(&rows.right[first], right);
    Store(&rows.coord[first], coord);
    Store(&rows.topLeft[first], Words(topLeft) + stride);
    Store(&rows.topRight[first], Words(topRight) + stride);
    Store(&rows.topCoord[first], topStep);
    Store(&rows.bottomLeft[first], Words(bottomLeft) + stride);
    Store(&rows.bottomRight[first], Words(bottomRight) + stride);
    Store(&rows.bottomCoord[first], bottomStep);
    Store(&rows.firstRow[first], lanes::Select(hasTop, topFirst, bottomFirst));
    Store(&rows.topRows[first], topRows);
    Store(&rows.count[first], count & drawn);
    Store(&rows.pixelStep[first], s.pixelStep);
    Store(&rows.clip[first], f.outside);
}

// Faces gathered for a batch: their corners, and their rows once set up
// (with each face's texture from the gathering on).
struct Batch {
    BatchCorners corners;
    BatchRows rows;
};

// The first size faces of the batch.
void DrawBatch(Batch& batch, int size) {
    // Lanes past the last face stand for faces on one point, which draw nothing.
    for (int f = size; f % lanes::LaneCount != 0; ++f) {
        for (int k = 0; k < 3; ++k) {
            batch.corners.position[k][f] = 0;
            batch.corners.coord[k][f] = 0;
        }
    }
    constexpr int Groups = BatchFaces / lanes::LaneCount;
    const int groups = (size + lanes::LaneCount - 1) / lanes::LaneCount;
    LaneShape shapes[Groups];
    LaneSteps steps[Groups];
    for (int g = 0; g < groups; ++g) shapes[g] = ShapeLanes(batch.corners, g * lanes::LaneCount);
    for (int g = 0; g < groups; ++g) steps[g] = StepLanes(shapes[g]);
    for (int g = 0; g < groups; ++g) PlanLanes(shapes[g], steps[g], g * lanes::LaneCount, batch.rows);
    ListBatchRows(batch.rows, size);
}

void DrawAllBatches() {
    PrepareVertices();
    Batch batch;
    int size = 0;
    auto place = [&batch](int k, int f, uint16_t g) {
        batch.corners.position[k][f] = VertexPosition[g];
        batch.corners.coord[k][f] = EnvCoord[g];
    };
    ForEachListedFace([&](uint16_t a, uint16_t b, uint16_t c, const uint8_t* texture) {
        if (a >= MaxFrameVertices || b >= MaxFrameVertices || c >= MaxFrameVertices) return;
        place(0, size, a);
        place(1, size, b);
        place(2, size, c);
        batch.rows.texture[size] = texture;
        // Kept unless it lies wholly above row 1 or below row 132: counted,
        // not branched on, since which faces those are is as good as random.
        size += (VertexRows[a] & VertexRows[b] & VertexRows[c]) == 0;
        if (size == BatchFaces) {
            DrawBatch(batch, size);
            size = 0;
        }
    });
    if (size > 0) DrawBatch(batch, size);
    DrawListedPixels();
}

}  // namespace

void DrawFacesInBatches() {
    RunOnWidest([] { DrawAllBatches(); });
}

}  // namespace engine3d

#endif  // ENGINE_FACE_LANES
