// The processor's interrupt flag and the real-mode interrupt vector table.
#pragma once
#include <cstdint>

namespace platform {

// A far address as stored in the vector table: segment in the high word.
using FarAddress = uint32_t;
using InterruptHandler = void (*)();

void DisableInterrupts();  // cli
void EnableInterrupts();   // sti

// The four bytes at linear address 4 x vector.
FarAddress ReadInterruptVector(uint8_t vector);
void WriteInterruptVector(uint8_t vector, FarAddress handler);

// The far address at which a handler of the program can be entered.
FarAddress HandlerAddress(InterruptHandler handler);

// Passes the current interrupt on to the handler at `handler`, as if the
// interrupt had come to it directly; returns when that handler has returned.
void ChainInterrupt(FarAddress handler);

}  // namespace platform
