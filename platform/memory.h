// Conventional memory, addressed as segment:offset (20-bit physical address,
// wrapping at 1 MiB as on the real machine). Plain memory reads and writes
// are not bus events: they cost no time and no interrupt is taken inside them.
#pragma once
#include <cstdint>

namespace platform {

struct FarPointer {
    uint16_t segment;
    uint16_t offset;
};

uint8_t ReadFar8(FarPointer at);
uint16_t ReadFar16(FarPointer at);
uint32_t ReadFar32(FarPointer at);
void WriteFar8(FarPointer at, uint8_t value);
void WriteFar16(FarPointer at, uint16_t value);
void WriteFar32(FarPointer at, uint32_t value);

// `count` bytes between far memory and the program's own. Byte k lies at
// the physical address of `from` (or `to`) plus k, wrapping at 1 MiB like
// the words above: the block continues past offset 0xFFFF into the next
// segment's bytes, not back to the segment's start.
void ReadFarBlock(FarPointer from, uint8_t* to, uint16_t count);
void WriteFarBlock(FarPointer to, const uint8_t* from, uint16_t count);

// Where the loader placed the embedded S3M module: a paragraph boundary
// inside the program's memory block, followed by its 512-byte tail.
uint16_t EmbeddedModuleSegment();

}  // namespace platform
