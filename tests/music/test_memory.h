// A stand-in for the emulated PC's conventional memory: 1 MiB addressed as
// segment x 16 + offset, wrapping at 1 MiB.
#pragma once
#include <cstdint>
#include <vector>

namespace music_test {

constexpr uint32_t MemoryBytes = 1u << 20;
constexpr int ModuleTailBytes = 512;

void ClearMemory();
uint32_t LinearAddress(uint16_t segment, uint16_t offset);
uint8_t MemoryByteAt(uint32_t linear);
void SetMemoryByteAt(uint32_t linear, uint8_t value);

// Copies a module image to paragraph `segment` and puts the program image's
// tail after it: 512 bytes of 0x80, the first of them 0x83.
void PlaceModule(const std::vector<uint8_t>& image, uint16_t segment);

}  // namespace music_test
