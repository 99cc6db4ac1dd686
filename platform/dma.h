// The 8237 DMA controller, channel 1, as the Sound Blaster's driver programs it.
#pragma once
#include <cstdint>

namespace platform {

void DmaWriteSingleMask(uint8_t value);       // port 0Ah
void DmaWriteMode(uint8_t value);             // port 0Bh
void DmaClearFlipFlop(uint8_t value);         // port 0Ch, any value
void DmaWriteChannel1Address(uint8_t value);  // port 02h, low byte then high byte
void DmaWriteChannel1Count(uint8_t value);    // port 03h, low byte then high byte
void DmaWriteChannel1Page(uint8_t value);     // port 83h
uint8_t DmaReadChannel1Address();             // port 02h: the current address, low byte then high byte

}  // namespace platform
