// platform/dos.h in the real-mode build: interrupt 21h.
#include "platform/dos.h"

#include "dos/dos_call.h"
#include "dos/program_exit.h"

extern "C" char __image_paragraphs[];  // the linker's, as an address

namespace platform {

namespace {

constexpr uint8_t Dos = 0x21;
// The function number goes to AH and the low byte to AL: Function(0x4A) gives 0x4A00.
constexpr uint32_t Function(uint8_t number, uint8_t low = 0) { return uint32_t{number} << 8 | low; }

}  // namespace

void DosPrintCharacter(char c) {
    dos::Registers r;
    r.ax = Function(0x02);
    r.dx = static_cast<uint8_t>(c);
    dos::Call<Dos>(r);
}

// Waits for a key. An extended key gives 0 first and its scan code on the next call.
uint8_t DosReadKeyNoEcho() {
    dos::Registers r;
    r.ax = Function(0x07);
    return static_cast<uint8_t>(dos::Call<Dos>(r).ax);
}

// Function 09h prints up to a '$', so the text must contain one; a NUL does not end it.
void DosPrintString(const char* text) {
    dos::Registers r;
    r.ax = Function(0x09);
    r.ds = dos::SegmentOf(text);
    r.dx = dos::OffsetOf(text);
    dos::Call<Dos>(r);
}

uint16_t DosAllocateMemory(uint16_t paragraphs) {
    dos::Registers r;
    r.ax = Function(0x48);
    r.bx = paragraphs;
    r = dos::Call<Dos>(r);
    // With carry set, AX holds an error code, so 0 stands for failure.
    return r.carry ? 0 : static_cast<uint16_t>(r.ax);
}

// ES holds the PSP's segment, the block's, all along.
bool DosResizeProgramBlock(uint16_t paragraphs) {
    dos::Registers r;
    r.ax = Function(0x4A);
    r.bx = paragraphs;
    return !dos::Call<Dos>(r).carry;
}

// The symbol's address is itself the number of paragraphs; nothing is read from memory there.
uint16_t ProgramImageParagraphs() { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__image_paragraphs)); }

void DosTerminate(uint8_t returnCode) { dos::Exit(returnCode); }

}  // namespace platform
