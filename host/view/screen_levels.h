// The screen as 6-bit red, green and blue levels, the DAC's own units: the
// step before a view is scaled and packed into pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/display_frame.h"

namespace host {

struct ScreenLevels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // three levels 0..63 a pixel, row-major
};

// The layout the show draws in: 400 lines, each memory row shown once, so
// that every three scanlines make one picture row.
bool HasInterleavedRows(const pc::DisplayFrame& frame);

// Every scanline through the DAC, as the VGA sends it.
void ScanlineLevels(const pc::DisplayFrame& frame, ScreenLevels& out);

// Each group of three scanlines as one row: per component the sum of the
// three lines' DAC values, saturated at 63. A last group of fewer than three
// lines is left out.
void MixedLevels(const pc::DisplayFrame& frame, ScreenLevels& out);

// 80 x 25 cells of 8 x 16 pixels in the 16 text colours, with the cursor
// drawn when `cursorOn`.
void TextLevels(const pc::TextScreen& text, bool cursorOn, ScreenLevels& out);

}  // namespace host
