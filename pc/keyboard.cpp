/*
 * Moves key presses from a queue of waiting keys into the ring buffer in BIOS data memory and
 * takes them out again. The ring's pointers live in emulated memory, so a write there changes what
 * is read here.
 */
#include "pc/keyboard.h"

namespace pc {

void Keyboard::Reset() {
    pending_.clear();
    memory_.Write16(HeadPointer, BufferStart);
    memory_.Write16(TailPointer, BufferStart);
    memory_.Write8(ShiftFlags, 0);
}

uint16_t Keyboard::Next(uint16_t pointer) {
    pointer = static_cast<uint16_t>(pointer + 2);
    return pointer == BufferEnd ? BufferStart : pointer;
}

bool Keyboard::ServiceInterrupt() {
    if (pending_.empty()) return false;
    const KeyPress key = pending_.front();
    pending_.pop_front();
    if (key.modifierOnly) {
        memory_.Write8(ShiftFlags, memory_.Read8(ShiftFlags) | key.shiftFlagBit);
    } else if (Next(Tail()) != Head()) {  // a full buffer drops the key
        memory_.Write16(0x400 + Tail(), static_cast<uint16_t>(key.scanCode << 8 | key.ascii));
        memory_.Write16(TailPointer, Next(Tail()));
    }
    return !pending_.empty();
}

bool Keyboard::KeyWaiting() const { return Head() != Tail(); }

bool Keyboard::TakeKey(uint16_t& key) {
    if (!KeyWaiting()) return false;
    key = memory_.Read16(0x400 + Head());
    memory_.Write16(HeadPointer, Next(Head()));
    return true;
}

int Keyboard::BufferedKeys() const {
    // Adding the ring's 32 bytes keeps the difference positive after the tail wraps: head 3Ch and
    // tail 20h give (-28 + 32) % 32 = 4 bytes, 2 keys.
    return ((Tail() - Head() + (BufferEnd - BufferStart)) % (BufferEnd - BufferStart)) / 2;
}

}  // namespace pc
