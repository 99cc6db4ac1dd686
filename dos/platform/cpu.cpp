// platform/cpu.h in the real-mode build: the vector table written directly,
// the entry stubs of dos/interrupt_stubs.asm, and chaining as an interrupt.
#include "platform/cpu.h"

#include "dos/dos_call.h"
#include "dos/program_exit.h"
#include "platform/dos.h"

extern "C" {
extern volatile uint32_t dos_handler_slots[];
extern const uint16_t dos_stub_offsets[];
}

namespace platform {

namespace {

constexpr int StubCount = 8;  // as dos/interrupt_stubs.asm has them

volatile FarAddress* Vector(uint8_t vector) {
    return reinterpret_cast<volatile FarAddress*>(dos::Linear(uint32_t{vector} * 4));
}

FarAddress StubAddress(int stub) { return uint32_t{dos::ProgramSegment()} << 16 | dos_stub_offsets[stub]; }

}  // namespace

FarAddress ReadInterruptVector(uint8_t vector) { return *Vector(vector); }

void WriteInterruptVector(uint8_t vector, FarAddress handler) { *Vector(vector) = handler; }

// A handler keeps its stub for good, so that it is entered the same way
// however often it is installed.
FarAddress HandlerAddress(InterruptHandler handler) {
    const auto offset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handler));
    for (int stub = 0; stub < StubCount; ++stub) {
        if (dos_handler_slots[stub] == offset) return StubAddress(stub);
    }
    for (int stub = 0; stub < StubCount; ++stub) {
        if (dos_handler_slots[stub] == 0) {
            dos_handler_slots[stub] = offset;
            return StubAddress(stub);
        }
    }
    DosPrintString("trichrome: more interrupt handlers than entry stubs.\r\n$");
    dos::Exit(1);
}

// Flags, CS and the return offset on the stack, as an interrupt leaves
// them, then a far return into the handler; its iret comes back to 1.
void ChainInterrupt(FarAddress handler) {
    asm volatile(
        "pushfw\n\t"
        "pushw %%cs\n\t"
        "pushw $1f\n\t"
        "pushl %0\n\t"
        "lretw\n"
        "1:"
        :
        : "r"(handler)
        : "memory", "cc");
}

}  // namespace platform
