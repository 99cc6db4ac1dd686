#include "pc/physical_memory.h"

#include <algorithm>
#include <cstring>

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

namespace {

// Calls copy(linear address, bytes done, piece length) for the pieces of a
// block on either side of the 1 MiB wrap.
template <typename Copy>
void ForEachPiece(uint32_t linear, size_t size, Copy copy) {
    size_t done = 0;
    while (done < size) {
        linear &= PhysicalMemory::Size - 1;
        const size_t piece = std::min<size_t>(size - done, PhysicalMemory::Size - linear);
        copy(linear, done, piece);
        done += piece;
        linear = 0;
    }
}

}  // namespace

void PhysicalMemory::ReadWrappingBlock(uint32_t linear, uint8_t* to, size_t size) const {
    ForEachPiece(linear, size,
                 [&](uint32_t at, size_t done, size_t piece) { std::memcpy(to + done, bytes_.data() + at, piece); });
}

void PhysicalMemory::WriteBlock(uint32_t linear, const uint8_t* from, size_t size) {
    ForEachPiece(linear, size, [&](uint32_t at, size_t done, size_t piece) {
        if (Watched(at, piece)) beforeWatchedWrite_();
        std::memcpy(bytes_.data() + at, from + done, piece);
    });
    written_ = written_ || size > 0;
}

void PhysicalMemory::Load(uint32_t linear, const uint8_t* data, size_t size) { WriteBlock(linear, data, size); }

void PhysicalMemory::Fill(uint32_t linear, uint8_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) Write8(static_cast<uint32_t>(linear + i), value);
}

// Memory never written since the last clear is clear already, and the
// pages a run never touched stay untouched.
void PhysicalMemory::Clear() {
    if (written_) std::memset(bytes_.data(), 0, Size);
    written_ = false;
}

}  // namespace pc
