/*
 * Checks that characters put on the console land in the text buffer and that the cursor bytes
 * follow. The fixture gives the console and the Vga one PhysicalMemory, so results are read
 * straight from there.
 */
#include "pc/text_console.h"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

class TextConsoleTest : public ::testing::Test {
protected:
    TextConsoleTest() : vga(time, memory), console(memory, vga) {
        vga.Reset();
        console.Home();
    }
    void Print(const std::string& s) {
        for (char c : s) console.Put(static_cast<uint8_t>(c));
    }
    char At(int row, int column) const {
        // A cell takes two bytes, character first, so row 1, column 1 lies at offset 162.
        return static_cast<char>(memory.Read8(Vga::TextBufferLinear + (row * 80 + column) * 2));
    }
    int CursorRow() const { return memory.Read8(TextConsole::CursorPosition + 1); }
    int CursorColumn() const { return memory.Read8(TextConsole::CursorPosition); }

    Timeline time;
    PhysicalMemory memory;
    Vga vga;
    TextConsole console;
};

TEST_F(TextConsoleTest, CarriageReturnLineFeedAndBackspaceMoveTheCursor) {
    Print("ab\r\ncd\b");
    EXPECT_EQ(At(0, 0), 'a');
    EXPECT_EQ(At(1, 1), 'd');
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 1);
    Print("\b\b\bX");
    EXPECT_EQ(At(1, 0), 'X') << "backspace stops at the left edge and erases nothing";
    EXPECT_EQ(At(1, 1), 'd');
}

TEST_F(TextConsoleTest, TheScreenScrollsAtTheBottomAndLinesWrap) {
    for (int i = 0; i < 25; ++i) Print(std::string(1, static_cast<char>('A' + i)) + "\r\n");
    EXPECT_EQ(At(0, 0), 'B');
    EXPECT_EQ(At(23, 0), 'Y');
    EXPECT_EQ(At(24, 0), ' ');
    // The cursor starts at row 24, column 0: 80 characters fill that row, and the 81st scrolls it
    // up to row 23.
    Print(std::string(81, 'z'));
    EXPECT_EQ(At(23, 79), 'z');
    EXPECT_EQ(At(24, 0), 'z');
    EXPECT_EQ(CursorRow(), 24);
}

}  // namespace
}  // namespace pc
