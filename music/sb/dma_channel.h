// Channel 1 of the first DMA controller, which feeds DmaBuffer to the DSP.
#pragma once
#include <cstdint>

namespace music {

// Masks the channel, sets single transfer, address increment,
// auto-initialise, memory to device, then DmaBuffer's page, offset and the
// count of 4096 bytes, and unmasks it.
void ProgramDmaChannel();

// Where the channel reads now, as an offset in DmaBuffer (two byte reads of
// the current address with interrupts disabled).
uint16_t DmaReadOffset();

// Masks the channel, clears the flip-flop and unmasks it again: the
// transfer is left with nothing asking for it.
void ReleaseDmaChannel();

}  // namespace music
