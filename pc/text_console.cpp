/*
 * Writes characters straight into the text buffer, two bytes a cell, and scrolls when the cursor
 * leaves the last row. The cursor is kept in emulated memory and read back for each character, so
 * a move made there by other code is followed; SyncCursor stores it and passes it on to the CRTC.
 */
#include "pc/text_console.h"

namespace pc {

namespace {
constexpr int Columns = TextScreen::Columns;
constexpr int Rows = TextScreen::Rows;
constexpr uint8_t Attribute = 0x07;
}  // namespace

void TextConsole::Home() { SyncCursor(0, 0); }

void TextConsole::SyncCursor(int row, int column) {
    memory_.Write8(CursorPosition, static_cast<uint8_t>(column));
    memory_.Write8(CursorPosition + 1, static_cast<uint8_t>(row));
    // The CRTC takes a single cell number, split over two registers: with 80 columns, row 2,
    // column 5 is 165, sent as 0x00 and then 0xA5.
    const int cell = row * Columns + column;
    vga_.Out(Vga::CrtcIndexPort, 0x0E);
    vga_.Out(Vga::CrtcDataPort, static_cast<uint8_t>(cell >> 8));
    vga_.Out(Vga::CrtcIndexPort, 0x0F);
    vga_.Out(Vga::CrtcDataPort, static_cast<uint8_t>(cell));
}

void TextConsole::Scroll() {
    const uint32_t base = Vga::TextBufferLinear;
    // Copying from the lowest address up reads each byte before the move overwrites it.
    for (int i = 0; i < (Rows - 1) * Columns * 2; ++i) {
        memory_.Write8(base + i, memory_.Read8(base + Columns * 2 + i));
    }
    for (int c = 0; c < Columns; ++c) {
        memory_.Write8(base + ((Rows - 1) * Columns + c) * 2, ' ');
        memory_.Write8(base + ((Rows - 1) * Columns + c) * 2 + 1, Attribute);
    }
}

void TextConsole::Put(uint8_t c) {
    int column = memory_.Read8(CursorPosition);
    int row = memory_.Read8(CursorPosition + 1);
    switch (c) {
        case '\r': column = 0; break;
        case '\n': ++row; break;
        case '\b':
            if (column > 0) --column;
            break;
        case 7: break;  // bell
        default: {
            const uint32_t cell = Vga::TextBufferLinear + (row * Columns + column) * 2;
            memory_.Write8(cell, c);
            memory_.Write8(cell + 1, Attribute);
            if (++column == Columns) {
                column = 0;
                ++row;
            }
        }
    }
    // Reached by a line feed or by a wrap after the last column.
    if (row == Rows) {
        Scroll();
        row = Rows - 1;
    }
    SyncCursor(row, column);
}

}  // namespace pc
