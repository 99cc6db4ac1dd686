// Taking over an interrupt vector and giving it back, and unmasking an IRQ
// line: shared by both output drivers and by the timer callback.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

namespace music {

// A vector taken over, and the handler that was there before.
struct InterruptSlot {
    uint8_t vector;
    platform::FarAddress previous;
};

// 0x08 + n for IRQ 0..7, 0x70 + (n - 8) for IRQ 8..15.
uint8_t IrqVector(uint8_t irq);

// Remembers the vector and its handler in `slot`, writes `handler` there
// with interrupts disabled, enables them and sends the master controller a
// non-specific end of interrupt.
void InstallInterruptHandler(InterruptSlot& slot, uint8_t vector, platform::FarAddress handler);

// Writes the remembered handler back, with interrupts disabled, and enables
// them again.
void RestoreInterruptHandler(const InterruptSlot& slot);

// Clears the line's bit in the two controllers' masks.
void UnmaskIrq(uint8_t irq);

// A non-specific end of interrupt to the master controller.
void MasterEndOfInterrupt();

}  // namespace music
