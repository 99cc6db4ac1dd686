/*
 * Sets DMA channel 1 to loop over DmaBuffer, reports where it is reading and lets it go; DmaPage
 * and DmaOffset must be set by AllocateOutputBuffers first.
 */
#include "music/sb/dma_channel.h"

#include "music/sb/output_buffer.h"
#include "platform/cpu.h"
#include "platform/dma.h"

namespace music {

namespace {

constexpr uint8_t MaskChannel1 = 0x05;
constexpr uint8_t UnmaskChannel1 = 0x01;
// Single transfer, address increment, auto-initialise, memory to device,
// channel 1.
constexpr uint8_t AutoInitialiseOutput = 0x59;
// The controller moves one byte more than its count, so 4095 gives 4096.
constexpr uint16_t CountLessOne = DmaBufferBytes - 1;

}  // namespace

void ProgramDmaChannel() {
    // Masked while the registers are half written, so that no transfer uses a mixed address.
    platform::DmaWriteSingleMask(MaskChannel1);
    platform::DmaWriteMode(AutoInitialiseOutput);
    // The next byte is now taken as a low one; each pair of writes below brings the flip-flop back
    // to that state.
    platform::DmaClearFlipFlop(0);
    platform::DmaWriteChannel1Address(static_cast<uint8_t>(DmaOffset));
    platform::DmaWriteChannel1Address(static_cast<uint8_t>(DmaOffset >> 8));
    platform::DmaWriteChannel1Page(DmaPage);
    platform::DmaWriteChannel1Count(static_cast<uint8_t>(CountLessOne));
    platform::DmaWriteChannel1Count(static_cast<uint8_t>(CountLessOne >> 8));
    platform::DmaWriteSingleMask(UnmaskChannel1);
}

uint16_t DmaReadOffset() {
    platform::DisableInterrupts();
    const uint8_t low = platform::DmaReadChannel1Address();
    const uint8_t high = platform::DmaReadChannel1Address();
    platform::EnableInterrupts();
    // Address 0x3410 with DmaOffset 0x3000 gives 0x0410.
    return static_cast<uint16_t>((high << 8 | low) - DmaOffset);
}

void ReleaseDmaChannel() {
    platform::DmaWriteSingleMask(MaskChannel1);
    platform::DmaClearFlipFlop(0);
    platform::DmaWriteSingleMask(UnmaskChannel1);
}

}  // namespace music
