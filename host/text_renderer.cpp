/*
 * Fills an RgbImage by one of two paths, picked from the frame's textMode. Graphics pixels are
 * palette indexes, looked up in a table built afresh from the frame's DAC; text cells are drawn
 * from font bitmaps with a fixed colour table. Both paths set the image's size and its buffer, so
 * one image can be reused across a change of mode.
 */
#include "host/text_renderer.h"

#include "host/png_writer.h"

namespace host {

namespace {

constexpr uint32_t TextColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;

void RenderGraphics(const pc::DisplayFrame& frame, RgbImage& image) {
    uint32_t colours[256];
    for (int c = 0; c < 256; ++c) {
        // Three DAC entries make a colour, red first: colour 5 comes from entries 15, 16 and 17.
        colours[c] = uint32_t{ScaleDacComponent(frame.dac[c * 3])} << 16 |
                     uint32_t{ScaleDacComponent(frame.dac[c * 3 + 1])} << 8 |
                     ScaleDacComponent(frame.dac[c * 3 + 2]);
    }
    image.width = frame.width;
    image.height = frame.height;
    image.pixels.resize(frame.pixels.size());
    for (size_t i = 0; i < frame.pixels.size(); ++i) image.pixels[i] = colours[frame.pixels[i]];
}

void RenderText(const pc::TextScreen& text, bool blinkOn, RgbImage& image) {
    image.width = pc::TextScreen::Columns * CellWidth;
    image.height = pc::TextScreen::Rows * CellHeight;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    for (int row = 0; row < pc::TextScreen::Rows; ++row) {
        for (int column = 0; column < pc::TextScreen::Columns; ++column) {
            // A cell is two bytes, character then attribute: row 1, column 2 starts at (80 + 2) *
            // 2 = 164.
            const int cell = (row * pc::TextScreen::Columns + column) * 2;
            const uint8_t character = text.cells[cell];
            const uint8_t attribute = text.cells[cell + 1];
            const bool cursorHere = blinkOn && row == text.cursorRow && column == text.cursorColumn;
            for (int y = 0; y < CellHeight; ++y) {
                uint8_t bits = ConsoleFont[character][y];
                if (cursorHere && y >= 14) bits = 0xFF;  // the underline cursor
                uint32_t* out = &image.pixels[static_cast<size_t>(row * CellHeight + y) * image.width +
                                              column * CellWidth];
                for (int x = 0; x < CellWidth; ++x) {
                    // The top bit is the leftmost pixel. Attribute 0x1F gives colour 15 on colour
                    // 1; bit 7 has no effect here.
                    out[x] = TextColours[(bits & (0x80 >> x)) ? attribute & 15 : attribute >> 4 & 7];
                }
            }
        }
    }
}

}  // namespace

void RenderFrame(const pc::DisplayFrame& frame, bool blinkOn, RgbImage& image) {
    if (frame.textMode) {
        RenderText(frame.text, blinkOn, image);
    } else {
        RenderGraphics(frame, image);
    }
}

}  // namespace host
