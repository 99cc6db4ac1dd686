#include "engine3d/rasteriser_batch.h"

#include "engine3d/rasteriser_lanes.h"

#if ENGINE_FACE_LANES

#include <cstring>

#include "engine3d/frame_vertices.h"
#include "engine3d/rasteriser_lanes16.h"
#include "engine3d/rasteriser_listing.h"
#include "engine3d/span_loop.h"
#include "engine3d/span_loop_list.h"
#include "engine3d/wide_instructions.h"
#include "platform/program_data.h"

namespace engine3d {

namespace {

// The vectors of a set of lanes: four everywhere the batched way runs, or
// sixteen where the machine has AVX-512.
template <typename IntsType, typename WordsType, typename DoublesType>
struct LaneSet {
    using Ints = IntsType;
    using Words = WordsType;
    using Doubles = DoublesType;
    static constexpr int Count = sizeof(Ints) / sizeof(int32_t);
};

using FourLanes = LaneSet<lanes::Ints, lanes::Words, lanes::Doubles>;
#if ENGINE_WIDE_INSTRUCTIONS
using SixteenLanes = LaneSet<lanes::Ints16, lanes::Words16, lanes::Doubles16>;
#endif

constexpr int32_t TopRow = 1;  // row 0 never receives face pixels
constexpr int32_t LastRow = 132;
constexpr int32_t RowLimit = LastRow + 1;

// The corners of a batch's faces as their face records give them: position
// (x upper, y lower) and packed texture coordinate.
struct BatchCorners {
    int32_t position[3][BatchFaces];
    uint32_t coord[3][BatchFaces];
};

// Each frame vertex's packed position, and on which side of the picture's
// rows it lies (RowsAbove: above row 1, RowsBelow: below row 132), worked
// out for all of them at once before the faces are gathered.
constexpr uint8_t RowsAbove = 1, RowsBelow = 2;
PROGRAM_STATE int32_t VertexPosition[MaxFrameVertices];
PROGRAM_STATE uint8_t VertexRows[MaxFrameVertices];

uint8_t RowSide(int16_t y) {
    return static_cast<uint8_t>((y < TopRow ? RowsAbove : 0) | (y > LastRow ? RowsBelow : 0));
}

// Faces gathered for a batch: their corners, and their rows once set up
// (with each face's texture from the gathering on).
struct Batch {
    BatchCorners corners;
    BatchRows rows;
};

// Templates on the set of lanes, always inlined into the drawing of a batch.
#define LANE_HELPER       \
    template <typename L> \
    [[gnu::always_inline]] inline

namespace four {
#include "engine3d/rasteriser_batch_stages.inc"
}  // namespace four

#if ENGINE_WIDE_INSTRUCTIONS
ENGINE_AVX512_BEGIN
namespace sixteen {
#include "engine3d/rasteriser_batch_stages.inc"

void DrawAllBatchesInSixteenLanes() { DrawAllBatches<SixteenLanes>(); }
}  // namespace sixteen
ENGINE_AVX512_END
#endif

}  // namespace

void DrawFacesInBatches() {
#if ENGINE_WIDE_INSTRUCTIONS
    if (MachineHasAvx512()) {
        sixteen::DrawAllBatchesInSixteenLanes();
        return;
    }
#endif
    RunOnWidest([] { four::DrawAllBatches<FourLanes>(); });
}

}  // namespace engine3d

#endif  // ENGINE_FACE_LANES
