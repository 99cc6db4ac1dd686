// The line of credit text across the middle of the screen: rendered once per
// change into the TextBitmap with the proportional FontStrip, then drawn over
// every presented page while TextVisible is set.
#pragma once
#include <cstdint>

#include "surfaces/rix_image.h"

namespace display {

constexpr int TextBitmapWidth = 320;
constexpr int TextBitmapHeight = 16;
constexpr int TextFirstScanline = 192;

using TextLineBitmap = uint8_t[TextBitmapHeight][TextBitmapWidth];

// Palette indices, one per screen pixel; 0 is transparent.
extern TextLineBitmap TextBitmap;
// 0: the text line is not drawn. Set by the show script.
extern uint8_t TextVisible;

// Replaces `bitmap` with `text` (NUL-terminated) set in `font`, a strip of
// glyph cells laid out by the GlyphWidthTable. Returns the cursor, the column
// after the last cell. Glyph columns beyond the bitmap's right edge are
// dropped.
uint16_t LayOutText(const char* text, const surfaces::RixPicture& font, TextLineBitmap& bitmap);

// LayOutText into the TextBitmap with the FontStrip; called between frames.
uint16_t TextWriter(const char* text);

// Draws the TextBitmap's opaque pixels onto scanlines 192 to 207 of the page
// at `pageBase`, when TextVisible is set. Leaves the map mask on plane 3.
void DrawTextLine(uint16_t pageBase);

}  // namespace display
