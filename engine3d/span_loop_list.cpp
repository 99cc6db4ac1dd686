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

using lanes::Words;

constexpr int32_t RowLimit = 133;

// Every span writes a whole group of entries and keeps as many as it has
// pixels; the next span writes over the rest.
constexpr int32_t GroupPixels = 8;
constexpr int32_t ListCapacity = 2048;
// Drawn in rounds of four entries; the last round is filled up.
constexpr int32_t RoundEntries = 4;

// Each pixel's buffer position and packed texture coordinate.
PROGRAM_STATE uint16_t ListedPosition[ListCapacity + RoundEntries];
PROGRAM_STATE uint32_t ListedCoord[ListCapacity + RoundEntries];
PROGRAM_STATE int32_t ListedCount;
PROGRAM_STATE const uint8_t* ListedTexture;

constexpr lanes::HalfWords GroupLanes = {0, 1, 2, 3, 4, 5, 6, 7};

// FacePixel's texel addresses of four packed coordinates.
Words TexelAddresses(Words coord) { return ((coord << 1) & 0xFE00) | (coord >> 23); }

// Added to a span's first coordinate for the pixels of a group.
struct GroupSteps {
    Words first, second;
};

// 0, 1, 2 and 3 steps, then 4 to 7.
GroupSteps StepsOf(uint32_t pixelStep) {
    const Words once = Words{} + pixelStep;
    const Words first = (once & Words{0, ~0u, 0, ~0u}) + ((once << 1) & Words{0, 0, ~0u, ~0u});
    return GroupSteps{first, first + (once << 2)};
}

void ListGroup(int32_t at, int32_t start, uint32_t coord, const GroupSteps& steps) {
    const lanes::HalfWords positions = static_cast<uint16_t>(start) + GroupLanes;
    const Words first = coord + steps.first, second = coord + steps.second;
    std::memcpy(&ListedPosition[at], &positions, sizeof positions);
    std::memcpy(&ListedCoord[at], &first, sizeof first);
    std::memcpy(&ListedCoord[at + 4], &second, sizeof second);
}

void DrawList() {
    const int32_t count = ListedCount;
    if (count == 0) return;
    for (int32_t k = 0; k < RoundEntries; ++k) {
        ListedPosition[count + k] = ListedPosition[count - 1];
        ListedCoord[count + k] = ListedCoord[count - 1];
    }
    const uint8_t* texture = ListedTexture;
    uint8_t* const buffer = surfaces::BackgroundBuffer;
    for (int32_t i = 0; i < count; i += RoundEntries) {
        Words coords;
        std::memcpy(&coords, &ListedCoord[i], sizeof coords);
        const Words address = TexelAddresses(coords);
        buffer[ListedPosition[i]] = static_cast<uint8_t>(texture[address[0]] + FaceColourOffset);
        buffer[ListedPosition[i + 1]] = static_cast<uint8_t>(texture[address[1]] + FaceColourOffset);
        buffer[ListedPosition[i + 2]] = static_cast<uint8_t>(texture[address[2]] + FaceColourOffset);
        buffer[ListedPosition[i + 3]] = static_cast<uint8_t>(texture[address[3]] + FaceColourOffset);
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
                     const GroupSteps& steps) {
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
                        const GroupSteps& steps) {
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
    const GroupSteps group = StepsOf(pixelStep);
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
