#include "music/sb/output_buffer.h"

#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/program_data.h"

namespace music {

PROGRAM_STATE uint16_t DmaBufferSegment;
PROGRAM_STATE uint8_t DmaPage;
PROGRAM_STATE uint16_t DmaOffset;
PROGRAM_STATE uint16_t FillPosition;

namespace {

// The first block is the mixer's work space on the original machine (sums,
// volume tables, step code). Here those are the program's own data, but the
// block is taken all the same, so that what DOS has left, and a refusal,
// are as there.
constexpr uint16_t MixerBlockParagraphs = 0x9C8;
constexpr uint16_t DmaBlockParagraphs = 0x200;  // twice the buffer, so that one half fits a page
constexpr uint16_t PageParagraphBits = 0x0FFF;
constexpr uint16_t LastPageStart = 0x0F00;  // the block begins in the page's last 4 KiB
constexpr uint16_t BufferParagraphs = DmaBufferBytes / 16;

// A buffer that would cross into the next 64 KiB page starts one buffer
// length further on, where the block still has room for it.
uint16_t BufferSegmentIn(uint16_t block) {
    if ((block & PageParagraphBits) > LastPageStart) return static_cast<uint16_t>(block + BufferParagraphs);
    return block;
}

}  // namespace

bool AllocateOutputBuffers() {
    if (platform::DosAllocateMemory(MixerBlockParagraphs) == 0) return false;
    const uint16_t block = platform::DosAllocateMemory(DmaBlockParagraphs);
    if (block == 0) return false;
    DmaBufferSegment = BufferSegmentIn(block);
    DmaPage = static_cast<uint8_t>(DmaBufferSegment >> 12);
    DmaOffset = static_cast<uint16_t>((DmaBufferSegment & PageParagraphBits) * 16);
    return true;
}

bool OutputBuffersReady() { return DmaBufferSegment != 0; }

void FillDmaBufferWithSilence() {
    constexpr uint32_t SilentWord = SilenceByte * 0x01010101u;
    for (uint16_t offset = 0; offset < DmaBufferBytes; offset += 4) {
        platform::WriteFar32({DmaBufferSegment, offset}, SilentWord);
    }
}

void StoreOutput(uint16_t offset, const uint8_t* bytes, uint16_t count) {
    platform::WriteFarBlock({DmaBufferSegment, offset}, bytes, count);
}

}  // namespace music
