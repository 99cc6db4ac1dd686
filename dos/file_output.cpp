/*
 * Each function loads the registers for one DOS call and issues interrupt 21h, with pointers split
 * into a segment and a small offset.
 */
#include "dos/file_output.h"

#include "dos/dos_call.h"

namespace dos {

uint16_t CreateFile(const char* name) {
    Registers r;
    r.ax = 0x3C00;
    r.ds = SegmentOf(name);
    r.dx = OffsetOf(name);
    r = Call<0x21>(r);
    // With carry set, AX holds an error code, not a handle.
    return r.carry ? NoFile : static_cast<uint16_t>(r.ax);
}

void WriteBytes(uint16_t handle, const volatile void* bytes, uint16_t count) {
    Registers r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = count;
    r.ds = SegmentOf(bytes);
    r.dx = OffsetOf(bytes);
    Call<0x21>(r);
}

void CloseFile(uint16_t handle) {
    Registers r;
    r.ax = 0x3E00;
    r.bx = handle;
    Call<0x21>(r);
}

}  // namespace dos
