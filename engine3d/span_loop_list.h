// The pixels of many spans gathered into one list and drawn in one loop.
// The spans of the show's faces are a few pixels long and of every length,
// so a loop that stops at each span's end guesses its end wrong at nearly
// every row; written into the list, a span costs the same whatever its
// length, and the list's own loop runs long. The pixels are drawn in the
// order they were listed.
#pragma once
#include <cstdint>

#include "engine3d/span_loop.h"

namespace engine3d {

// A face's rows from row firstRow on: the first topRows rows step by the top
// half's steps, the rest by the bottom half's; the slopes here include the
// row stride.
struct ListedRows {
    FaceEdges start;
    HalfSteps top, bottom;
    int32_t firstRow;
    int32_t topRows;
    int32_t count;
    uint32_t pixelStep;  // added to the texture coordinate per pixel
};

// Lists the pixels of every row's span; clip cuts each to its row's columns.
void ListRows(const ListedRows& rows, bool clip);

// The texture of the spans listed from now on.
void UseListTexture(const uint8_t* texture);

// Draws the listed pixels into the BackgroundBuffer and empties the list.
void DrawListedPixels();

}  // namespace engine3d
