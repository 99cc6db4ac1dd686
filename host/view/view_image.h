// Pixels of a view, packed as the screen, file or canvas they go to wants.
#pragma once
#include <cstdint>
#include <vector>

namespace host {

// Where each 8-bit component lies in a 32-bit pixel, and the bits set in
// every pixel (an opaque alpha).
struct PixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    uint32_t alwaysSet = 0;

    constexpr uint32_t Pack(uint8_t r, uint8_t g, uint8_t b) const {
        return uint32_t{r} << redShift | uint32_t{g} << greenShift | uint32_t{b} << blueShift | alwaysSet;
    }
    constexpr uint8_t Red(uint32_t p) const { return static_cast<uint8_t>(p >> redShift); }
    constexpr uint8_t Green(uint32_t p) const { return static_cast<uint8_t>(p >> greenShift); }
    constexpr uint8_t Blue(uint32_t p) const { return static_cast<uint8_t>(p >> blueShift); }
};

// 0x00RRGGBB: SDL's RGB888, FFmpeg's 0RGB32.
inline constexpr PixelLayout Xrgb8888{16, 8, 0, 0};
// Red, green, blue, alpha in memory order on a little-endian machine: a
// canvas's ImageData.
inline constexpr PixelLayout RgbaBytes{0, 8, 16, 0xFF000000u};

struct ViewImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // row-major
};

}  // namespace host
