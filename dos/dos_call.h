// Calls of the DOS and BIOS services from the real-mode build. A service may
// change any register but SP, the segment registers aside; GS is set back to
// the video segment afterwards, as dos/platform/vga.h expects.
#pragma once
#include <cstdint>

#include "dos/port_io.h"

namespace dos {

struct Registers {
    uint32_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t ds = 0;  // 0: the program's own segment
    bool carry = false;
};

inline uint16_t ProgramSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// Int `Vector` with AX, BX, CX, DX and DS as given; returns the registers as
// the service left them, with its carry flag.
template <uint8_t Vector>
inline Registers Call(Registers r) {
    uint32_t data = r.ds != 0 ? r.ds : ProgramSegment();
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%ds\n\t"
        "movw %w[data], %%ds\n\t"
        "int %[vector]\n\t"
        "popw %%ds\n\t"
        "popl %%ebp\n\t"
        "movw $0xA000, %w[data]\n\t"
        "movw %w[data], %%gs"
        : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), [data] "+S"(data), "=@ccc"(r.carry)
        : [vector] "i"(Vector)
        : "edi", "memory");
    return r;
}

// The segment and offset through which a service reaches program memory at
// `pointer`, which may lie above the first 64 KiB.
inline uint32_t LinearOfProgram(const volatile void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)) + uint32_t{ProgramSegment()} * 16;
}
inline uint16_t SegmentOf(const volatile void* pointer) { return static_cast<uint16_t>(LinearOfProgram(pointer) >> 4); }
inline uint16_t OffsetOf(const volatile void* pointer) { return static_cast<uint16_t>(LinearOfProgram(pointer) & 15); }

}  // namespace dos
