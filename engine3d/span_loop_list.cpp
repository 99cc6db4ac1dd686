#include "engine3d/span_loop_list.h"

#include "effects/background_buffer.h"
#include "engine3d/span_loop.h"
#include "engine3d/wrapping.h"
#include "platform/program_data.h"

namespace engine3d {

namespace {

// Every span writes a whole group of entries and keeps as many as it has
// pixels; the next span writes over the rest.
constexpr int32_t GroupPixels = 8;
constexpr int32_t ListCapacity = 2048;
constexpr int32_t ListLimit = ListCapacity - GroupPixels;  // room for one more group

PROGRAM_STATE uint16_t ListedPosition[ListCapacity];
PROGRAM_STATE uint32_t ListedCoord[ListCapacity];
PROGRAM_STATE int32_t ListedCount;
PROGRAM_STATE const uint8_t* ListedTexture;

inline void ListGroup(int32_t at, int32_t start, uint32_t coord, uint32_t pixelStep) {
    for (int32_t k = 0; k < GroupPixels; ++k) {
        ListedPosition[at + k] = static_cast<uint16_t>(start + k);
        ListedCoord[at + k] = coord + static_cast<uint32_t>(k) * pixelStep;
    }
}

// Buffer positions start .. start + count - 1, listed from entry at on;
// returns the entries then listed.
int32_t ListLongSpan(int32_t at, int32_t start, int32_t count, uint32_t coord, uint32_t pixelStep) {
    for (int32_t done = 0; done < count; done += GroupPixels) {
        if (at > ListLimit) {
            ListedCount = at;
            DrawListedPixels();
            at = 0;
        }
        ListGroup(at, start + done, coord, pixelStep);
        const int32_t left = count - done;
        at += left < GroupPixels ? left : GroupPixels;
        coord += pixelStep * GroupPixels;
    }
    return at;
}

// As ListLongSpan; nothing for a count of 0 or less.
inline int32_t ListSpan(int32_t at, int32_t start, int32_t count, uint32_t coord, uint32_t pixelStep) {
    if (count > GroupPixels) return ListLongSpan(at, start, count, coord, pixelStep);
    if (at > ListLimit) {
        ListedCount = at;
        DrawListedPixels();
        at = 0;
    }
    ListGroup(at, start, coord, pixelStep);
    return at + (count > 0 ? count : 0);
}

template <bool Clip>
void ListRowsOf(const ListedRows& rows) {
    // In locals: the list's stores could otherwise alias them.
    FaceEdges at = rows.start;
    const HalfSteps top = rows.top, bottom = rows.bottom;
    const int32_t count = rows.count, topRows = rows.topRows, firstRow = rows.firstRow;
    const uint32_t pixelStep = rows.pixelStep;
    int32_t listed = ListedCount;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t start = at.left >> 16;
        const int32_t end = at.right >> 16;
        if (Clip) {
            const Span span = ClipToRow(firstRow + i, start, end, at.coord, pixelStep);
            listed = ListSpan(listed, span.start, span.count, span.coord, pixelStep);
        } else {
            listed = ListSpan(listed, start, end - start, at.coord, pixelStep);
        }
        const bool inTop = i < topRows;
        at.coord += inTop ? top.rowStep : bottom.rowStep;
        at.left = WrapAdd(at.left, inTop ? top.leftSlope : bottom.leftSlope);
        at.right = WrapAdd(at.right, inTop ? top.rightSlope : bottom.rightSlope);
    }
    ListedCount = listed;
}

}  // namespace

void ListRows(const ListedRows& rows, bool clip) {
    if (clip) {
        ListRowsOf<true>(rows);
    } else {
        ListRowsOf<false>(rows);
    }
}

void UseListTexture(const uint8_t* texture) {
    if (texture == ListedTexture) return;
    DrawListedPixels();
    ListedTexture = texture;
}

void DrawListedPixels() {
    const int32_t count = ListedCount;
    const uint8_t* texture = ListedTexture;
    for (int32_t i = 0; i < count; ++i) {
        effects::BackgroundBuffer[ListedPosition[i]] = FacePixel(texture, ListedCoord[i]);
    }
    ListedCount = 0;
}

}  // namespace engine3d
