// DOS character output onto the 80 x 25 text screen at B800h: CR, LF,
// backspace (cursor left, nothing erased), scrolling at the bottom. The
// cursor is kept in the BIOS data area and in the CRTC cursor registers.
#pragma once
#include <cstdint>

#include "pc/physical_memory.h"
#include "pc/vga.h"

namespace pc {

class TextConsole {
public:
    static constexpr uint32_t CursorPosition = 0x450;  // column, row of page 0

    TextConsole(PhysicalMemory& memory, Vga& vga) : memory_(memory), vga_(vga) {}
    void Home();
    void Put(uint8_t c);

private:
    void Scroll();
    void SyncCursor(int row, int column);

    PhysicalMemory& memory_;
    Vga& vga_;
};

}  // namespace pc
