/*
 * Keeps one static array as the PC's memory and serves it from two sides: tests place and inspect
 * bytes by linear address, and the music code reads and writes them through the platform functions
 * with far pointers. Both sides bring addresses into range with the same mask. PlaceModule also
 * remembers its segment, which EmbeddedModuleSegment then reports as the place of the module.
 */
#include "tests/music/test_memory.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"

namespace music_test {

namespace {

uint8_t Memory[MemoryBytes];
// Holds the segment of the latest PlaceModule call. ClearMemory leaves it alone.
uint16_t PlacedSegment;

}  // namespace

void ClearMemory() { std::memset(Memory, 0, sizeof Memory); }

uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
    // The mask works because MemoryBytes is a power of two: FFFF:0010 gives 0x100000, which
    // becomes 0.
    return (uint32_t{segment} * 16 + offset) & (MemoryBytes - 1);
}

uint8_t MemoryByteAt(uint32_t linear) { return Memory[linear & (MemoryBytes - 1)]; }

void SetMemoryByteAt(uint32_t linear, uint8_t value) { Memory[linear & (MemoryBytes - 1)] = value; }

void PlaceModule(const std::vector<uint8_t>& image, uint16_t segment) {
    const uint32_t start = LinearAddress(segment, 0);
    // Goes byte by byte through the setter, so an image or its tail that crosses the top of memory
    // continues at 0.
    for (size_t i = 0; i < image.size(); ++i) SetMemoryByteAt(start + static_cast<uint32_t>(i), image[i]);
    const uint32_t tail = start + static_cast<uint32_t>(image.size());
    for (int i = 0; i < ModuleTailBytes; ++i) SetMemoryByteAt(tail + i, i == 0 ? 0x83 : 0x80);
    PlacedSegment = segment;
}

}  // namespace music_test

// A word continues at the next linear address, as on the emulated PC.
namespace platform {

namespace {

uint32_t Linear(FarPointer at) { return music_test::LinearAddress(at.segment, at.offset); }

// Calls copy(linear address, index in the block, length) for the pieces of
// a block on either side of the top of memory, where it goes on at 0.
template <typename Copy>
void ForEachPiece(FarPointer at, uint16_t count, Copy copy) {
    // Linear is below MemoryBytes, so a nonzero count always has a first piece. For 5 bytes at
    // 0xFFFFE the calls are (0xFFFFE, 0, 2) and (0, 2, 3). A count of 0 makes no call.
    const uint32_t linear = Linear(at);
    const uint32_t first = std::min<uint32_t>(count, music_test::MemoryBytes - linear);
    if (first > 0) copy(linear, 0, first);
    if (first < count) copy(0, first, count - first);
}

}  // namespace

uint8_t ReadFar8(FarPointer at) { return music_test::MemoryByteAt(Linear(at)); }

uint16_t ReadFar16(FarPointer at) {
    const uint32_t linear = Linear(at);
    return static_cast<uint16_t>(music_test::MemoryByteAt(linear) | music_test::MemoryByteAt(linear + 1) << 8);
}

uint32_t ReadFar32(FarPointer at) {
    const uint32_t linear = Linear(at);
    uint32_t value = 0;
    // Starts at the highest address, as the value is little-endian: bytes 78 56 34 12 give
    // 0x12345678.
    for (int i = 3; i >= 0; --i) value = value << 8 | music_test::MemoryByteAt(linear + static_cast<uint32_t>(i));
    return value;
}

void WriteFar8(FarPointer at, uint8_t value) { music_test::SetMemoryByteAt(Linear(at), value); }

void WriteFar16(FarPointer at, uint16_t value) {
    const uint32_t linear = Linear(at);
    music_test::SetMemoryByteAt(linear, static_cast<uint8_t>(value));
    music_test::SetMemoryByteAt(linear + 1, static_cast<uint8_t>(value >> 8));
}

void WriteFar32(FarPointer at, uint32_t value) {
    const uint32_t linear = Linear(at);
    for (uint32_t i = 0; i < 4; ++i) music_test::SetMemoryByteAt(linear + i, static_cast<uint8_t>(value >> (8 * i)));
}

void ReadFarBlock(FarPointer from, uint8_t* to, uint16_t count) {
    ForEachPiece(from, count, [&](uint32_t linear, uint32_t index, uint32_t length) {
        std::memcpy(to + index, &music_test::Memory[linear], length);
    });
}

void WriteFarBlock(FarPointer to, const uint8_t* from, uint16_t count) {
    ForEachPiece(to, count, [&](uint32_t linear, uint32_t index, uint32_t length) {
        std::memcpy(&music_test::Memory[linear], from + index, length);
    });
}

uint16_t EmbeddedModuleSegment() { return music_test::PlacedSegment; }

}  // namespace platform
