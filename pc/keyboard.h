// The keyboard and the BIOS's part of it: a key press raises IRQ 1, and the
// BIOS handler puts (scan code, ASCII) into the 16-entry buffer at 0040:001Eh.
#pragma once
#include <cstdint>
#include <deque>

#include "pc/physical_memory.h"

namespace pc {

struct KeyPress {
    uint8_t scanCode = 0;
    uint8_t ascii = 0;
    bool modifierOnly = false;  // Shift, Ctrl or Alt alone: only the shift flags change
    uint8_t shiftFlagBit = 0;
};

class Keyboard {
public:
    static constexpr uint32_t HeadPointer = 0x41A;
    static constexpr uint32_t TailPointer = 0x41C;
    static constexpr uint32_t ShiftFlags = 0x417;
    static constexpr uint16_t BufferStart = 0x1E;
    static constexpr uint16_t BufferEnd = 0x3E;

    explicit Keyboard(PhysicalMemory& memory) : memory_(memory) {}
    void Reset();  // empty buffer

    // Keys wait in the controller until the BIOS handler takes them, one per IRQ 1.
    void Press(const KeyPress& key) { pending_.push_back(key); }
    bool HasPendingKey() const { return !pending_.empty(); }

    // The BIOS IRQ 1 handler's work; true if more keys wait behind this one.
    bool ServiceInterrupt();

    bool KeyWaiting() const;      // int 16h, function 01h
    bool TakeKey(uint16_t& key);  // the removal of DOS function 07h
    int BufferedKeys() const;
    bool BufferFull() const { return Next(Tail()) == Head(); }  // 15 keys: one more would be dropped

private:
    uint16_t Head() const { return memory_.Read16(HeadPointer); }
    uint16_t Tail() const { return memory_.Read16(TailPointer); }
    static uint16_t Next(uint16_t pointer);

    PhysicalMemory& memory_;
    std::deque<KeyPress> pending_;
};

}  // namespace pc
