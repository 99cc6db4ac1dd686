/*
 * Redirects interrupt vectors and opens IRQ lines at the pair of interrupt controllers.
 * InstallInterruptHandler fills a slot that RestoreInterruptHandler later reads, so the slot must
 * outlive the handler. Both leave interrupts enabled, whatever state the caller had.
 */
#include "music/interrupt_slot.h"

#include "platform/pic.h"

namespace music {

namespace {

constexpr uint8_t MasterIrqVectors = 0x08;
constexpr uint8_t SlaveIrqVectors = 0x70;
constexpr uint8_t NonSpecificEndOfInterrupt = 0x20;
constexpr uint8_t IrqLines = 16;

}  // namespace

uint8_t IrqVector(uint8_t irq) {
    if (irq < 8) return static_cast<uint8_t>(MasterIrqVectors + irq);
    return static_cast<uint8_t>(SlaveIrqVectors + (irq - 8));
}

void InstallInterruptHandler(InterruptSlot& slot, uint8_t vector, platform::FarAddress handler) {
    slot.vector = vector;
    // Read before the vector is overwritten; afterwards the old handler could not be found again.
    slot.previous = platform::ReadInterruptVector(vector);
    platform::DisableInterrupts();
    platform::WriteInterruptVector(vector, handler);
    platform::EnableInterrupts();
    MasterEndOfInterrupt();
}

void RestoreInterruptHandler(const InterruptSlot& slot) {
    platform::DisableInterrupts();
    platform::WriteInterruptVector(slot.vector, slot.previous);
    platform::EnableInterrupts();
}

void UnmaskIrq(uint8_t irq) {
    // Both masks form one word with the slave's in the high byte, so bit n is IRQ n: IRQ 11 clears
    // bit 11, bit 3 of the slave's mask.
    uint16_t masks = static_cast<uint16_t>(platform::PicSlaveReadMask() << 8);
    masks = static_cast<uint16_t>(masks | platform::PicMasterReadMask());
    // Lines beyond the pair have no mask bit.
    if (irq < IrqLines) masks = static_cast<uint16_t>(masks & ~(1u << irq));
    platform::PicMasterWriteMask(static_cast<uint8_t>(masks));
    platform::PicSlaveWriteMask(static_cast<uint8_t>(masks >> 8));
}

void MasterEndOfInterrupt() { platform::PicMasterCommand(NonSpecificEndOfInterrupt); }

}  // namespace music
