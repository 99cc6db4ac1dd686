// Port I/O and the flat view of conventional memory that the real-mode
// build's platform/ operations are made of.
#pragma once
#include <cstdint>

namespace dos {

inline void Out8(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }
inline void Out16(uint16_t port, uint16_t value) { asm volatile("outw %w0, %w1" : : "a"(value), "Nd"(port)); }

inline uint8_t In8(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

inline uint16_t In16(uint16_t port) {
    uint16_t value;
    asm volatile("inw %w1, %w0" : "=a"(value) : "Nd"(port));
    return value;
}

// Linear address 0 as an offset in the program's data segment. The
// segment's limit is 4 GiB (dos/start.asm), so with 32-bit offsets every
// address of conventional memory lies in it; those below the segment's base
// are reached by offsets that wrap round.
extern volatile uint8_t* LinearZero;  // set by the entry, before anything else runs

inline volatile uint8_t* Linear(uint32_t address) { return LinearZero + address; }

inline uint32_t LinearOf(uint16_t segment, uint16_t offset) { return uint32_t{segment} * 16 + offset; }

}  // namespace dos
