#include "surfaces/texture.h"

#include "platform/program_data.h"

namespace surfaces {

PROGRAM_STATE uint8_t Texture[TextureBytes] = {
#include "assets/textures/texture_picture1.inc"
};

PROGRAM_STATE PaletteEntry TexturePalette[TexturePaletteSize];

void LoadTexturePalette(const uint8_t* palette) {
    for (int i = 0; i < TexturePaletteSize; ++i) {
        TexturePalette[i] = PaletteEntry{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], 0};
    }
}

namespace {

// Even rows: each source pixel, then its mix with the next byte of the
// pixel array (which runs on into the next row; 0 after the last pixel).
// From the last pixel back, so that the next byte is the one just read: no
// iteration is special, which an optimiser would otherwise split off with
// its Texture address as a constant (beyond a 16-bit displacement's reach
// in the real-mode build).
void UpsampleEvenRows(const uint8_t* pixels) {
    uint8_t next = 0;
    for (int i = TexturePicturePixels - 1; i >= 0; --i) {
        const uint8_t pixel = pixels[i];
        const int row = i / TexturePictureSize;
        const int column = i % TexturePictureSize;
        uint8_t* out = &Texture[2 * row * TextureSize + 2 * column];
        out[0] = pixel;
        out[1] = MixColours(pixel, next);
        next = pixel;
    }
}

// Odd rows: the mix of the even rows above and below; row 255 wraps to row 0.
void UpsampleOddRows() {
    for (int row = 1; row < TextureSize; row += 2) {
        const uint8_t* above = &Texture[(row - 1) * TextureSize];
        const uint8_t* below = &Texture[((row + 1) % TextureSize) * TextureSize];
        uint8_t* out = &Texture[row * TextureSize];
        for (int x = 0; x < TextureSize; ++x) out[x] = MixColours(above[x], below[x]);
    }
}

}  // namespace

void UpsampleTexture(const uint8_t* pixels) {
    UpsampleEvenRows(pixels);
    UpsampleOddRows();
}

}  // namespace surfaces
