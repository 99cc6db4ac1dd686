// platform/vga.h in the real-mode build: port instructions, and video
// memory through GS, which holds A000h from start-up on (the entry stubs and
// the DOS and BIOS calls see to it).
#pragma once
#include_next "platform/vga.h"

#include "dos/port_io.h"

namespace platform {

inline void VgaSequencerWrite(uint16_t indexAndValue) { dos::Out16(0x3C4, indexAndValue); }
inline void VgaCrtcWrite(uint16_t indexAndValue) { dos::Out16(0x3D4, indexAndValue); }
inline void VgaDacWriteIndex(uint8_t colour) { dos::Out8(0x3C8, colour); }
inline void VgaDacWrite(uint8_t component) { dos::Out8(0x3C9, component); }
inline void VgaDacReadIndex(uint8_t colour) { dos::Out8(0x3C7, colour); }
inline uint8_t VgaDacRead() { return dos::In8(0x3C9); }
inline uint8_t VgaInputStatus1() { return dos::In8(0x3DA); }

inline void VgaWrite8(uint16_t offset, uint8_t value) {
    asm volatile("movb %b1, %%gs:(%k0)" : : "r"(uint32_t{offset}), "q"(value));
}
inline void VgaWrite32(uint16_t offset, uint32_t value) {
    asm volatile("movl %k1, %%gs:(%k0)" : : "r"(uint32_t{offset}), "r"(value));
}
// The string writes: rep movsb or rep movsd with ES pointed at video memory
// for the copy. An interrupt between two elements gets the program's ES from
// its entry stub and gives this one back.
namespace detail {
template <typename Element>
inline void VgaWriteString(uint16_t offset, const Element* from, uint16_t count) {
    uint32_t to = offset, n = count;
    asm volatile(
        "pushw %%es\n\t"
        "pushw %%gs\n\t"
        "popw %%es\n\t"
        "rep movs%z[element] (%%esi), %%es:(%%edi)\n\t"
        "popw %%es"
        : "+D"(to), "+S"(from), "+c"(n)
        : [element] "m"(*from)
        : "memory");
}
}  // namespace detail

inline void VgaWriteBlock8(uint16_t offset, const uint8_t* bytes, uint16_t count) {
    detail::VgaWriteString(offset, bytes, count);
}
inline void VgaWriteBlock32(uint16_t offset, const uint32_t* words, uint16_t count) {
    detail::VgaWriteString(offset, words, count);
}
inline uint8_t VgaRead8(uint16_t offset) {
    uint8_t value;
    asm volatile("movb %%gs:(%k1), %b0" : "=q"(value) : "r"(uint32_t{offset}));
    return value;
}

}  // namespace platform
