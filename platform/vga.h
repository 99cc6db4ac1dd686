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
// String writes, as `rep movsb` and `rep movsd` copy from ordinary memory
// of the program to A000:offset on: `count` bytes (or 32-bit words) in
// order, each one VgaWrite8 (or VgaWrite32) with its bus cost, interrupts
// possibly coming between two of them. The block lies within the window:
// offset + count (or 4 x count) <= 10000h.
void VgaWriteBlock8(uint16_t offset, const uint8_t* bytes, uint16_t count);
void VgaWriteBlock32(uint16_t offset, const uint32_t* words, uint16_t count);

}  // namespace platform
