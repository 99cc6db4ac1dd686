// Sums and products of the engine's fixed-point arithmetic, which wrap at
// 32 bits by definition (C++ signed overflow would be undefined).
#pragma once
#include <cstdint>

namespace engine3d {

constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

constexpr int32_t WrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// The dot product of a matrix row and a vector, every step wrapping.
constexpr int32_t WrapDot(const int32_t (&row)[3], int32_t x, int32_t y, int32_t z) {
    return WrapAdd(WrapAdd(WrapMul(row[0], x), WrapMul(row[1], y)), WrapMul(row[2], z));
}

// Two 16-bit halves of a packed value: the upper one (U, or a screen x) and
// the lower one (V, or a screen y).
constexpr uint16_t UpperHalf(uint32_t packed) { return static_cast<uint16_t>(packed >> 16); }
constexpr uint16_t LowerHalf(uint32_t packed) { return static_cast<uint16_t>(packed); }
constexpr uint32_t Pack(uint16_t upper, uint16_t lower) { return (uint32_t{upper} << 16) | lower; }

}  // namespace engine3d
