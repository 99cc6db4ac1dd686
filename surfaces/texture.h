// The current texture: 256 x 256 colour indices and its palette, built from
// a 128 x 128 picture by upsampling within colour groups.
#pragma once
#include <cstdint>

namespace surfaces {

constexpr int TextureSize = 256;
constexpr int TextureBytes = TextureSize * TextureSize;
constexpr int TexturePictureSize = 128;
constexpr int TexturePicturePixels = TexturePictureSize * TexturePictureSize;

// Row r, column c at r * 256 + c. At load time its storage holds
// TexturePicture1, a whole RIX3 picture, from byte 0 on.
extern uint8_t Texture[TextureBytes];

struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t zero;
};

constexpr int TexturePaletteSize = 256;
extern PaletteEntry TexturePalette[TexturePaletteSize];

// Bits 5..7 of an index name its colour group, bits 0..4 its level.
constexpr uint8_t ColourGroupMask = 0xE0;
constexpr uint8_t ColourLevelMask = 0x1F;

// The average level when both lie in one group; otherwise a unchanged, so
// that the ramps of different groups never blend.
constexpr uint8_t MixColours(uint8_t a, uint8_t b) {
    if ((a & ColourGroupMask) != (b & ColourGroupMask)) return a;
    return static_cast<uint8_t>((a & ColourGroupMask) | (((a & ColourLevelMask) + (b & ColourLevelMask)) >> 1));
}

// palette: 768 bytes of red, green, blue, as in a RIX3 picture.
void LoadTexturePalette(const uint8_t* palette);

// pixels: the 16,384 indices of a 128 x 128 picture; fills the whole Texture.
void UpsampleTexture(const uint8_t* pixels);

}  // namespace surfaces
