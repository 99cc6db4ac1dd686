// The proportional font of the credit line: the FontStrip, a RIX3 picture of
// the glyphs side by side from the space on, and the width of each cell.
#pragma once
#include <cstdint>

namespace assets {

constexpr uint8_t FirstGlyph = 0x20;  // space
constexpr uint8_t LastGlyph = 0x5A;   // Z
constexpr int GlyphCount = LastGlyph - FirstGlyph + 1;

// Cell widths in strip columns; 0 means the character is ignored. Only the
// letters carry pixels, every other cell is a blank advance. The last column
// of each cell is never drawn: it is the gap before the next letter.
// The table is laid out by hand.
// clang-format off
inline constexpr uint8_t GlyphWidthTable[GlyphCount] = {
    16, 10, 3, 5, 2,                         // space ! " # $
    0, 0, 0, 0, 0, 0,                        // % & ' ( ) *
    13, 9, 12, 8, 12,                        // + , - . /
    15, 10, 15, 15, 14, 15, 15, 13, 16, 14,  // 0 to 9
    0, 0, 0, 0, 0,                           // : ; < = >
    12, 20,                                  // ? @
    20, 18, 16, 20, 17, 17, 18, 21, 10,      // A to I
    13, 18, 16, 23, 21, 20, 17, 20, 18,      // J to R
    14, 15, 19, 20, 27, 18, 17, 15,          // S to Z
};
// clang-format on

// The strip column at which the cell of `glyph` (FirstGlyph..LastGlyph) begins.
constexpr int GlyphCellStart(uint8_t glyph) {
    int start = 0;
    for (int i = 0; i < glyph - FirstGlyph; ++i) start += GlyphWidthTable[i];
    return start;
}

// The widths add up to one column more than the strip: Z's gap column lies
// outside it.
constexpr int FontStripWidth = 731;
constexpr int FontStripHeight = 16;
static_assert(GlyphCellStart(LastGlyph) + GlyphWidthTable[GlyphCount - 1] == FontStripWidth + 1);

// Pixel values: 0 is transparent, 241 to 247 a grey ramp of the LogoPalette
// from white to black.
constexpr uint8_t FontWhite = 241;
constexpr uint8_t FontBlack = 247;

constexpr int FontStripBytes = 10 + 768 + FontStripWidth * FontStripHeight;
extern const uint8_t FontStrip[FontStripBytes];

}  // namespace assets
