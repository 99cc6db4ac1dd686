// Channel volume.
#pragma once
#include <cstdint>

namespace music {

constexpr uint8_t MaxVolume = 64;

// Limits a volume to 0..64. Modules from elsewhere may carry volumes above
// 64, which the mixer's volume tables and the card's levels do not cover.
uint8_t LimitedVolume(int volume);

// Passes Volume to a hardware voice; the software mixer reads Volume itself.
void ApplyVolume(int channel);

}  // namespace music
