// The DAC's 6-bit components as the 8-bit ones of files and screens.
#pragma once
#include <cstdint>

namespace host {

constexpr int DacLevels = 64;  // 0..63

// A 6-bit DAC component as an 8-bit one, rounded to the nearest.
constexpr uint8_t ScaleDacComponent(uint8_t v) { return static_cast<uint8_t>(((v & 63) * 255 + 31) / 63); }

}  // namespace host
