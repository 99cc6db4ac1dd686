// Where the mixed sound goes: DmaBuffer, 4096 unsigned bytes in a DOS block
// that the DMA controller reads, and FillPosition, how far it has been
// mixed. The mixer's other memory is the program's own.
#pragma once
#include <cstdint>

namespace music {

constexpr uint16_t DmaBufferBytes = 4096;
constexpr uint8_t SilenceByte = 0x80;

extern uint16_t DmaBufferSegment;  // 0 until set-up found memory
extern uint8_t DmaPage;            // physical address bits 16..19
extern uint16_t DmaOffset;         // physical address bits 0..15
extern uint16_t FillPosition;

// Takes the two DOS blocks, the second for DmaBuffer, which must not cross
// a 64 KiB page. Returns false when DOS refuses either.
bool AllocateOutputBuffers();

bool OutputBuffersReady();

void FillDmaBufferWithSilence();

// DmaBuffer[offset + k] = bytes[k] for k < count.
void StoreOutput(uint16_t offset, const uint8_t* bytes, uint16_t count);

}  // namespace music
