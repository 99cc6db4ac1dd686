// The working picture: 160 x 133 pixels of red, green, blue (each 0..63).
#pragma once
#include <cstdint>

namespace surfaces {

constexpr int PictureWidth = 160;
constexpr int PictureHeight = 133;
constexpr int RgbRowBytes = PictureWidth * 3;
constexpr int RgbBufferBytes = RgbRowBytes * PictureHeight;  // 63,840

// Never cleared between frames: the blend keeps part of the last picture.
extern uint8_t RgbBuffer[RgbBufferBytes];

}  // namespace surfaces
