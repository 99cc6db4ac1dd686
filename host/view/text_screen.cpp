/*
 * Draws the text screen into 6-bit levels, cell by cell, by looking up each character's font lines
 * and its attribute's two colours. The cursor is laid over the font bits before they are coloured,
 * so it takes the cell's own foreground.
 */
#include "host/view/text_screen.h"

#include <cstddef>

#include "host/view/screen_levels.h"

namespace host {

namespace {

// The 16 text colours of the VGA's default palette, in DAC levels.
constexpr uint8_t TextColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;
constexpr int CursorFirstLine = 14;  // the underline cursor

}  // namespace

void TextLevels(const pc::TextScreen& text, bool cursorOn, ScreenLevels& out) {
    out.width = pc::TextScreen::Columns * CellWidth;
    out.height = pc::TextScreen::Rows * CellHeight;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int row = 0; row < pc::TextScreen::Rows; ++row) {
        for (int column = 0; column < pc::TextScreen::Columns; ++column) {
            // Two bytes a cell, character first: with 80 columns, row 1, column 2 starts at (80 +
            // 2) * 2 = 164.
            const int cell = (row * pc::TextScreen::Columns + column) * 2;
            const uint8_t character = text.cells[cell];
            const uint8_t attribute = text.cells[cell + 1];
            // The low four bits choose among all 16 colours, the background's three bits among the
            // first 8; bit 7 is ignored. 0x1F is white on blue.
            const uint8_t* foreground = TextColours[attribute & 15];
            const uint8_t* background = TextColours[attribute >> 4 & 7];
            const bool cursorHere = cursorOn && row == text.cursorRow && column == text.cursorColumn;
            for (int y = 0; y < CellHeight; ++y) {
                uint8_t bits = ConsoleFont[character][y];
                if (cursorHere && y >= CursorFirstLine) bits = 0xFF;
                uint8_t* pixel = &out.rgb[(static_cast<size_t>(row * CellHeight + y) * out.width +
                                           static_cast<size_t>(column) * CellWidth) *
                                          3];
                for (int x = 0; x < CellWidth; ++x, pixel += 3) {
                    // The highest bit is the leftmost pixel.
                    const uint8_t* colour = (bits & (0x80 >> x)) ? foreground : background;
                    pixel[0] = colour[0];
                    pixel[1] = colour[1];
                    pixel[2] = colour[2];
                }
            }
        }
    }
}

}  // namespace host
