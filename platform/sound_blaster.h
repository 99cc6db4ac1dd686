// The Sound Blaster DSP and the Sound Blaster Pro mixer, at the card's base port.
#pragma once
#include <cstdint>

namespace platform {

void SbDspReset(uint16_t base, uint8_t value);  // base + 06h
uint8_t SbDspReadData(uint16_t base);           // base + 0Ah
uint8_t SbDspWriteStatus(uint16_t base);        // base + 0Ch read, bit 7 set: not ready for a write
void SbDspWrite(uint16_t base, uint8_t value);  // base + 0Ch write: a command or its data
uint8_t SbDspReadStatus(uint16_t base);         // base + 0Eh, bit 7 set: a byte waits; acknowledges the interrupt

// A mixer register write: the index to base + 04h, then the value to base + 05h.
void SbMixerWrite(uint16_t base, uint8_t index, uint8_t value);

}  // namespace platform
