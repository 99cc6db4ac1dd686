// The pixels of many spans gathered into one list and drawn in one loop.
// The spans of the show's faces are a few pixels long and of every length,
// so a loop that stops at each span's end guesses its end wrong at nearly
// every row; written into the list, a span costs the same whatever its
// length, and the list's own loop runs long. The pixels are drawn in the
// order they were listed. Part of the batched way (ENGINE_FACE_LANES).
#pragma once
#include <cstdint>

namespace engine3d {

// Faces set up together before their rows are listed.
constexpr int BatchFaces = 32;

// The rows of a batch of faces, field by field. Face f's rows run from row
// firstRow on, count of them; the first topRows step by the top half's
// steps, the rest by the bottom half's. Edges are 16.16 buffer positions,
// their slopes include the row stride, coords are packed texture
// coordinates at the left edge.
struct BatchRows {
    int32_t left[BatchFaces], right[BatchFaces];
    uint32_t coord[BatchFaces];
    int32_t topLeft[BatchFaces], topRight[BatchFaces];
    uint32_t topCoord[BatchFaces];
    int32_t bottomLeft[BatchFaces], bottomRight[BatchFaces];
    uint32_t bottomCoord[BatchFaces];
    int32_t firstRow[BatchFaces], topRows[BatchFaces], count[BatchFaces];
    uint32_t pixelStep[BatchFaces];  // added to the coordinate per pixel
    int32_t clip[BatchFaces];        // not 0: spans cut to their row's columns 0..159
    const uint8_t* texture[BatchFaces];
};

// Lists the pixels of the rows of faces 0 .. faces - 1, in that order.
void ListBatchRows(const BatchRows& rows, int faces);

// Draws the listed pixels into the BackgroundBuffer and empties the list.
void DrawListedPixels();

}  // namespace engine3d
