#include "pc/physical_memory.h"

#include <algorithm>

namespace pc {

uint16_t PhysicalMemory::Read16(uint32_t linear) const {
    return static_cast<uint16_t>(Read8(linear) | Read8(linear + 1) << 8);
}

uint32_t PhysicalMemory::Read32(uint32_t linear) const {
    return uint32_t{Read16(linear)} | uint32_t{Read16(linear + 2)} << 16;
}

void PhysicalMemory::Write16(uint32_t linear, uint16_t value) {
    Write8(linear, static_cast<uint8_t>(value));
    Write8(linear + 1, static_cast<uint8_t>(value >> 8));
}

void PhysicalMemory::Write32(uint32_t linear, uint32_t value) {
    Write16(linear, static_cast<uint16_t>(value));
    Write16(linear + 2, static_cast<uint16_t>(value >> 16));
}

void PhysicalMemory::Load(uint32_t linear, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) Write8(static_cast<uint32_t>(linear + i), data[i]);
}

void PhysicalMemory::Fill(uint32_t linear, uint8_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) Write8(static_cast<uint32_t>(linear + i), value);
}

void PhysicalMemory::Clear() { std::fill(bytes_.begin(), bytes_.end(), 0); }

}  // namespace pc
