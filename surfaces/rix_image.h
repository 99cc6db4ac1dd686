// Reading a picture in the RIX3 format: a 10-byte header ("RIX3", width,
// height, palette kind, storage kind), a 768-byte palette of 6-bit
// red, green, blue and then one palette index per pixel, row after row.
#pragma once
#include <cstdint>

namespace surfaces {

constexpr int RixPaletteOffset = 10;
constexpr int RixPaletteBytes = 768;
constexpr int RixPixelOffset = RixPaletteOffset + RixPaletteBytes;  // 778

struct RixPicture {
    uint16_t width;
    uint16_t height;
    const uint8_t* palette;  // 256 x (red, green, blue)
    const uint8_t* pixels;   // width x height indices, top row first
};

constexpr bool HasRixMagic(const uint8_t* image) {
    return image[0] == 'R' && image[1] == 'I' && image[2] == 'X' && image[3] == '3';
}

constexpr RixPicture ReadRixPicture(const uint8_t* image) {
    return RixPicture{
        static_cast<uint16_t>(image[4] | (image[5] << 8)),
        static_cast<uint16_t>(image[6] | (image[7] << 8)),
        image + RixPaletteOffset,
        image + RixPixelOffset,
    };
}

}  // namespace surfaces
