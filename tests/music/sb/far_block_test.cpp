// ReadFarBlock and WriteFarBlock against the byte operations, on whichever
// memory the executable links: the emulated PC's or the music tests'
// stand-in. Each byte of a block lies at the block's physical address plus
// its index, wrapping at 1 MiB.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/memory.h"
#include "tests/music/sb/far_memory_backend.h"

namespace {

constexpr uint32_t MemoryBytes = 1u << 20;
constexpr uint32_t Guard = 16;  // bytes on either side that a block must leave alone

struct BlockCase {
    const char* name;
    platform::FarPointer at;
    uint16_t count;
};

const BlockCase Cases[] = {
    {"WithinOneSegment", {0x1234, 0x0100}, 300},
    {"OnPastOffsetFFFF", {0x2000, 0xFFF0}, 0x40},       // into the bytes of segment 0x3000, not back to 0x2000:0
    {"AcrossTheTopOfMemory", {0xFFFF, 0x0008}, 0x20},   // 0xFFFF8 .. 0xFFFFF, then 0x00000 .. 0x00017
    {"OffsetCarryPastTheTop", {0xF800, 0x8010}, 0x40},  // 0x100010 is 0x00010
    {"LongestBlock", {0x5000, 0x0001}, 0xFFFF},
    {"Empty", {0x4000, 0x0000}, 0},
};

void PrintTo(const BlockCase& block, std::ostream* out) { *out << block.name; }

uint32_t LinearOf(platform::FarPointer at) { return (uint32_t{at.segment} * 16 + at.offset) % MemoryBytes; }

// The byte at a physical address, as ReadFar8 and WriteFar8 reach it.
platform::FarPointer At(uint32_t linear) {
    linear %= MemoryBytes;
    return {static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0xF)};
}

uint8_t Pattern(uint32_t linear, uint8_t seed) { return static_cast<uint8_t>(linear * 13 + (linear >> 8) * 7 + seed); }

// Fills the block and its guards with a pattern, byte by byte.
void FillAround(const BlockCase& block, uint8_t seed) {
    const uint32_t start = LinearOf(block.at) + MemoryBytes - Guard;
    for (uint32_t k = 0; k < block.count + 2 * Guard; ++k) {
        platform::WriteFar8(At(start + k), Pattern((start + k) % MemoryBytes, seed));
    }
}

class FarBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(FarBlocks, ReadTakesEachByteFromItsPhysicalAddress) {
    const BlockCase& block = GetParam();
    far_memory::RunWithMemory([&] {
        FillAround(block, 1);
        std::vector<uint8_t> bytes(block.count + Guard, 0xA5);
        platform::ReadFarBlock(block.at, bytes.data(), block.count);
        const uint32_t start = LinearOf(block.at);
        for (uint32_t k = 0; k < block.count; ++k) {
            ASSERT_EQ(bytes[k], platform::ReadFar8(At(start + k))) << "byte " << k;
        }
        for (uint32_t k = block.count; k < bytes.size(); ++k) ASSERT_EQ(bytes[k], 0xA5) << "written past the block";
    });
}

TEST_P(FarBlocks, WritePutsEachByteAtItsPhysicalAddressAndNoFurther) {
    const BlockCase& block = GetParam();
    far_memory::RunWithMemory([&] {
        FillAround(block, 1);
        std::vector<uint8_t> bytes(block.count);
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(k * 31 + 5);
        platform::WriteFarBlock(block.at, bytes.data(), block.count);
        const uint32_t start = LinearOf(block.at);
        for (uint32_t k = 0; k < block.count; ++k) {
            ASSERT_EQ(platform::ReadFar8(At(start + k)), bytes[k]) << "byte " << k;
        }
        for (uint32_t k = 1; k <= Guard; ++k) {
            const uint32_t before = (start + MemoryBytes - k) % MemoryBytes;
            const uint32_t after = (start + block.count - 1 + k) % MemoryBytes;
            ASSERT_EQ(platform::ReadFar8(At(before)), Pattern(before, 1)) << k << " bytes before the block";
            ASSERT_EQ(platform::ReadFar8(At(after)), Pattern(after, 1)) << k << " bytes after the block";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(FAR_MEMORY_BACKEND, FarBlocks, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

}  // namespace
