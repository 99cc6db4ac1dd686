#include "engine3d/span_loop_list.h"

#include "engine3d/rasteriser_lanes.h"

#if ENGINE_FACE_LANES

#include <cstring>

#include "surfaces/background_buffer.h"
#include "engine3d/span_loop.h"
#include "engine3d/wide_instructions.h"
#include "engine3d/wrapping.h"
#include "platform/program_data.h"

namespace engine3d {

namespace {

constexpr int32_t RowLimit = 133;

// Every span writes a whole group of entries and keeps as many as it has
// pixels; the next span writes over the rest.
constexpr int32_t GroupPixels = 8;
constexpr int32_t ListCapacity = 2048;
// Drawn in rounds of four entries; the last round is filled up.
constexpr int32_t RoundEntries = 4;

// Each pixel as one entry: its buffer position in the lower half, its
// texel's address (as FacePixel finds it) in the upper half, so that the
// drawing loop makes one load per pixel and no vector extraction.
PROGRAM_STATE uint32_t ListedPixel[ListCapacity + RoundEntries];
PROGRAM_STATE int32_t ListedCount;
PROGRAM_STATE const uint8_t* ListedTexture;

// A group's eight entries side by side: two SSE2 vectors, or one AVX2 one.
typedef uint32_t GroupWords __attribute__((vector_size(32)));

constexpr GroupWords GroupLanes = {0, 1, 2, 3, 4, 5, 6, 7};

// Each entry of a group from the span's first coordinate and position;
// steps are 0 to 7 pixel steps. The texel address is FacePixel's: V bits
// 8..14 above U bits 7..15.
void ListGroup(int32_t at, int32_t start, uint32_t coord, const GroupWords& steps) {
    const GroupWords coords = coord + steps;
    const GroupWords addresses = ((coords << 17) & 0xFE000000) | ((coords >> 7) & 0x01FF0000);
    const GroupWords entries = addresses | (static_cast<uint32_t>(start) + GroupLanes);
    std::memcpy(&ListedPixel[at], &entries, sizeof entries);
}

void DrawList() {
    const int32_t count = ListedCount;
    if (count == 0) return;
    for (int32_t k = 0; k < RoundEntries; ++k) ListedPixel[count + k] = ListedPixel[count - 1];
    const uint8_t* texture = ListedTexture;
    uint8_t* const buffer = surfaces::BackgroundBuffer;
    for (int32_t i = 0; i < count; i += RoundEntries) {
#pragma GCC unroll 4
        for (int32_t k = 0; k < RoundEntries; ++k) {
            const uint32_t pixel = ListedPixel[i + k];
            buffer[pixel & 0xFFFF] = static_cast<uint8_t>(texture[pixel >> 16] + FaceColourOffset);
        }
    }
    ListedCount = 0;
}

int32_t DrawListFrom(int32_t at) {
    ListedCount = at;
    DrawList();
    return 0;
}

// Buffer positions start .. start + count - 1, listed from entry at on;
// returns the entries then listed, with room left for a group in each row
// of a face.
int32_t ListLongSpan(int32_t at, int32_t start, int32_t count, uint32_t coord, uint32_t pixelStep,
                     const GroupWords& steps) {
    for (int32_t done = 0; done < count; done += GroupPixels) {
        if (at > ListCapacity - GroupPixels) at = DrawListFrom(at);
        ListGroup(at, start + done, coord, steps);
        const int32_t left = count - done;
        at += left < GroupPixels ? left : GroupPixels;
        coord += pixelStep * GroupPixels;
    }
    return at > ListCapacity - GroupPixels * RowLimit ? DrawListFrom(at) : at;
}

// As ListLongSpan; nothing for a count of 0 or less.
inline int32_t ListSpan(int32_t at, int32_t start, int32_t count, uint32_t coord, uint32_t pixelStep,
                        const GroupWords& steps) {
    if (count > GroupPixels) return ListLongSpan(at, start, count, coord, pixelStep, steps);
    ListGroup(at, start, coord, steps);
    const int32_t next = at + count;
    return next > at ? next : at;
}

template <bool Clip>
int32_t ListFaceRows(const BatchRows& rows, int f, int32_t at) {
    int32_t left = rows.left[f], right = rows.right[f];
    uint32_t coord = rows.coord[f];
    // Taken by index, not by a branch: where a face's top half ends is as
    // good as random.
    const HalfSteps steps[2] = {{rows.topLeft[f], rows.topRight[f], rows.topCoord[f]},
                                {rows.bottomLeft[f], rows.bottomRight[f], rows.bottomCoord[f]}};
    const uint32_t pixelStep = rows.pixelStep[f];
    const int32_t count = rows.count[f], topRows = rows.topRows[f], firstRow = rows.firstRow[f];
    const GroupWords group = GroupLanes * pixelStep;
    if (at > ListCapacity - GroupPixels * count) at = DrawListFrom(at);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t start = left >> 16;
        const int32_t end = right >> 16;
        if (Clip) {
            const Span span = ClipToRow(firstRow + i, start, end, coord, pixelStep);
            at = ListSpan(at, span.start, span.count, span.coord, pixelStep, group);
        } else {
            at = ListSpan(at, start, end - start, coord, pixelStep, group);
        }
        const HalfSteps& step = steps[i >= topRows];
        coord += step.rowStep;
        left = WrapAdd(left, step.leftSlope);
        right = WrapAdd(right, step.rightSlope);
    }
    return at;
}

void ListRows(const BatchRows& rows, int faces) {
    int32_t at = ListedCount;
    for (int f = 0; f < faces; ++f) {
        if (rows.count[f] == 0) continue;
        if (rows.texture[f] != ListedTexture) {
            at = DrawListFrom(at);
            ListedTexture = rows.texture[f];
        }
        at = rows.clip[f] != 0 ? ListFaceRows<true>(rows, f, at) : ListFaceRows<false>(rows, f, at);
    }
    ListedCount = at;
}

}  // namespace

void ListBatchRows(const BatchRows& rows, int faces) {
    RunOnWidest([&] { ListRows(rows, faces); });
}

void DrawListedPixels() {
    RunOnWidest([] { DrawList(); });
}

}  // namespace engine3d

#endif  // ENGINE_FACE_LANES
