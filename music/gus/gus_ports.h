// Access to the GF1's registers at DevicePort. Each select-and-access pair
// runs with interrupts disabled and enables them at its end, so a tick that
// runs inside the card's interrupt lets other interrupts in from its first
// register access on. GusWrite8Held leaves the interrupt flag alone, for
// callers that keep interrupts disabled themselves.
#pragma once
#include <cstdint>

namespace music {

void GusSelectVoice(uint8_t voice);

void GusWrite8(uint8_t reg, uint8_t value);
void GusWrite16(uint8_t reg, uint16_t value);
uint8_t GusRead8(uint8_t readRegister);  // register number + 0x80

// The write, the card's settling delay, then the same write again: voice
// control and ramp control changes need it to take hold.
void GusWriteTwice(uint8_t reg, uint8_t value);

// Seven reads of the DRAM data port.
void GusDelay();

void GusWrite8Held(uint8_t reg, uint8_t value);

// A 20-bit sample address into a high/low register pair: bits 19..7 go to
// the high register, bits 6..0 to the low register's bits 15..9.
void GusWriteAddress(uint8_t highRegister, uint32_t address);

// Any of the card's ports; a write to a select or data port is followed by
// the short pause a real card needs.
void GusPortOut(uint16_t offset, uint8_t value);
uint8_t GusPortIn(uint16_t offset);

}  // namespace music
