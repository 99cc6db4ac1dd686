// The VGA as the program drives it: indexed registers, the DAC, input
// status 1 and video memory at segment A000h.
#pragma once
#include <cstdint>

namespace platform {

// One 16-bit write to the index port: index in the low byte, value in the high.
void VgaSequencerWrite(uint16_t indexAndValue);  // port 3C4h
void VgaCrtcWrite(uint16_t indexAndValue);       // port 3D4h

void VgaDacWriteIndex(uint8_t colour);  // port 3C8h
void VgaDacWrite(uint8_t component);    // port 3C9h, index advances by itself
void VgaDacReadIndex(uint8_t colour);   // port 3C7h
uint8_t VgaDacRead();                   // port 3C9h

uint8_t VgaInputStatus1();  // port 3DAh, bit 3: vertical retrace

// Video memory at A000:offset; writes land in the planes enabled by the map mask.
void VgaWrite8(uint16_t offset, uint8_t value);
void VgaWrite32(uint16_t offset, uint32_t value);
uint8_t VgaRead8(uint16_t offset);

}  // namespace platform
