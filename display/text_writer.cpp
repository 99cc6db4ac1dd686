#include "display/text_writer.h"

#include <cstring>

#include "assets/font/font_strip.h"
#include "display/video_mode.h"
#include "platform/program_data.h"
#include "platform/vga.h"

namespace display {

PROGRAM_STATE TextLineBitmap TextBitmap;
PROGRAM_STATE uint8_t TextVisible;

namespace {

// The cell's last column is the gap before the next letter and is never drawn.
void DrawGlyph(const surfaces::RixPicture& font, int cellStart, int width, int cursor, TextLineBitmap& bitmap) {
    for (int r = 0; r < TextBitmapHeight; ++r) {
        const uint8_t* strip = &font.pixels[r * font.width + cellStart];
        for (int k = 0; k < width - 1 && cursor + k < TextBitmapWidth; ++k) {
            if (strip[k] != 0) bitmap[r][cursor + k] = strip[k];
        }
    }
}

}  // namespace

uint16_t LayOutText(const char* text, const surfaces::RixPicture& font, TextLineBitmap& bitmap) {
    std::memset(bitmap, 0, sizeof bitmap);
    uint16_t cursor = 0;
    for (const char* p = text; *p != '\0' && cursor < TextBitmapWidth; ++p) {
        const auto c = static_cast<uint8_t>(*p);
        // CR, LF and every character outside the table are skipped.
        if (c < assets::FirstGlyph || c > assets::LastGlyph) continue;
        const uint8_t width = assets::GlyphWidthTable[c - assets::FirstGlyph];
        if (width == 0) continue;
        DrawGlyph(font, assets::GlyphCellStart(c), width, cursor, bitmap);
        cursor = static_cast<uint16_t>(cursor + width);
    }
    return cursor;
}

uint16_t TextWriter(const char* text) {
    // The header is read through a pointer held in a variable, not at a
    // constant address: the strip may lie beyond a 16-bit displacement.
    const uint8_t* volatile strip = assets::FontStrip;
    return LayOutText(text, surfaces::ReadRixPicture(strip), TextBitmap);
}

void DrawTextLine(uint16_t pageBase) {
    if (TextVisible == 0) return;
    for (int p = 0; p < 4; ++p) {
        platform::VgaSequencerWrite(RegisterWrite(MapMaskRegister, static_cast<uint8_t>(1 << p)));
        for (int r = 0; r < TextBitmapHeight; ++r) {
            const auto line = static_cast<uint16_t>(pageBase + (TextFirstScanline + r) * ScanlineBytes);
            for (int b = 0; b < ScanlineBytes; ++b) {
                const uint8_t v = TextBitmap[r][4 * b + p];
                if (v != 0) platform::VgaWrite8(static_cast<uint16_t>(line + b), v);
            }
        }
    }
}

}  // namespace display
