// Glow sprites: the upper halves of soft circular glows, intensities 0..15.
#pragma once
#include <cstdint>

namespace assets {

constexpr int GlowSpriteCount = 32;
constexpr int GlowSpriteWidth = 64;
constexpr int GlowSpriteRows = 32;                                 // the lower half is these rows mirrored
constexpr int GlowSpriteBytes = GlowSpriteWidth * GlowSpriteRows;  // 2048
constexpr int GlowIntensityLevels = 16;

// Sprite k at byte k * 2048, rows of 64 bytes. The glow's centre lies on the
// middle of the bottom edge, between columns 31 and 32; sprite 0 is empty and
// the glow grows with k.
extern const uint8_t GlowSpriteTable[GlowSpriteCount * GlowSpriteBytes];

}  // namespace assets
