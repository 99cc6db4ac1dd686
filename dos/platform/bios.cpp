// platform/bios.h in the real-mode build: interrupts 10h and 16h.
#include "platform/bios.h"

#include "dos/dos_call.h"

namespace platform {

void BiosSetVideoMode(uint8_t mode) {
    dos::Registers r;
    r.ax = mode;  // function 00h
    dos::Call<0x10>(r);
}

bool BiosKeyAvailable() {
    bool none;
    asm volatile("movb $0x01, %%ah\n\tint $0x16" : "=@ccz"(none) : : "eax", "memory");
    return !none;
}

}  // namespace platform
