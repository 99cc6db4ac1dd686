// The 8-bit picture of floor and faces, in TexturePalette indices; blended
// into the RgbBuffer every frame.
#pragma once
#include <cstdint>

#include "surfaces/rgb_buffer.h"

namespace surfaces {

constexpr int BackgroundBytes = PictureWidth * PictureHeight;  // 21,280

// Column x of row y at y * 160 + x.
extern uint8_t BackgroundBuffer[BackgroundBytes];

}  // namespace surfaces
