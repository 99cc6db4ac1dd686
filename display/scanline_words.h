// A picture row as the presentation writes it. In a pass over every other
// column, four neighbouring bytes of a scanline come from four such pixels;
// the row's red, green and blue scanlines, of WordsPerScanline words each,
// lie one after the other in the page, green and blue on their ramps.
#pragma once
#include <cstdint>

#include "display/video_mode.h"

// Whether the machine runs the compiler's 16-byte vectors in single
// instructions, so that the vector packing pays (not on the real-mode build).
#if (defined(__SSE2__) || defined(__ARM_NEON)) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define DISPLAY_WIDE_VECTORS 1
#else
#define DISPLAY_WIDE_VECTORS 0
#endif

namespace display {

constexpr int WordsPerScanline = ScanlineBytes / 4;
constexpr int WordsPerRow = 3 * WordsPerScanline;

// The row's words for the pass from `firstColumn` (0 or 1): one way byte by
// byte, one in vectors; PackRow takes the one that pays.
void PackRowByBytes(const uint8_t* row, int firstColumn, uint32_t* words);
void PackRowInVectors(const uint8_t* row, int firstColumn, uint32_t* words);
inline void PackRow(const uint8_t* row, int firstColumn, uint32_t* words) {
    if (DISPLAY_WIDE_VECTORS) {
        PackRowInVectors(row, firstColumn, words);
    } else {
        PackRowByBytes(row, firstColumn, words);
    }
}

}  // namespace display
