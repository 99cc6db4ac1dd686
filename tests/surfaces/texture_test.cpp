// The texture: palette loading, the group-preserving mix and the
// upsampling of a 128 x 128 picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "surfaces/texture.h"

namespace {

using surfaces::Texture;
using surfaces::TextureSize;

uint8_t TexelAt(int row, int column) { return Texture[row * TextureSize + column]; }

TEST(MixColours, AveragesWithinAGroupOnly) {
    struct Mix {
        uint8_t a, b, mixed;
    };
    const Mix cases[] = {{0x25, 0x2A, 0x27}, {0x2A, 0x25, 0x27}, {0x1F, 0x20, 0x1F},
                         {0x20, 0x1F, 0x20}, {0xFF, 0xE0, 0xEF}, {0x07, 0x00, 0x03}};
    for (const Mix& c : cases) EXPECT_EQ(surfaces::MixColours(c.a, c.b), c.mixed) << int(c.a) << ", " << int(c.b);
}

TEST(UpsampleTexture, UniformPictureDarkensOnlyAtTheLastPixelsMix) {
    const std::vector<uint8_t> pixels(surfaces::TexturePicturePixels, 7);
    surfaces::UpsampleTexture(pixels.data());
    // The last pixel mixes with the 0 after the picture (row 254), and the
    // odd rows around it mix that 3 with the 7s above and below.
    for (int row = 0; row < TextureSize; ++row) {
        for (int column = 0; column < TextureSize; ++column) {
            uint8_t expected = 7;
            if (column == 255 && row == 254) expected = 3;
            if (column == 255 && (row == 253 || row == 255)) expected = 5;
            ASSERT_EQ(TexelAt(row, column), expected) << "row " << row << ", column " << column;
        }
    }
}

TEST(UpsampleTexture, ColourOfAnotherGroupThanZeroStaysWhole) {
    const std::vector<uint8_t> pixels(surfaces::TexturePicturePixels, 0x45);
    surfaces::UpsampleTexture(pixels.data());
    for (int i = 0; i < surfaces::TextureBytes; ++i) ASSERT_EQ(Texture[i], 0x45) << "texel " << i;
}

TEST(UpsampleTexture, EvenRowsInterleaveOddRowsMixVertically) {
    // Levels that differ per row and column, all in group 2.
    std::vector<uint8_t> pixels(surfaces::TexturePicturePixels);
    for (int i = 0; i < surfaces::TexturePicturePixels; ++i) {
        pixels[i] = static_cast<uint8_t>(0x40 | ((i * 7 + i / 128 * 3) & 31));
    }
    surfaces::UpsampleTexture(pixels.data());
    auto source = [&](int r, int c) { return pixels[r * 128 + c]; };
    // Even rows: the pixel, then its mix with the next one (which for the
    // last column is the first pixel of the next row).
    EXPECT_EQ(TexelAt(10, 20), source(5, 10));
    EXPECT_EQ(TexelAt(10, 21), surfaces::MixColours(source(5, 10), source(5, 11)));
    EXPECT_EQ(TexelAt(10, 255), surfaces::MixColours(source(5, 127), source(6, 0)));
    // Odd rows: the mix of the even rows above and below; 255 wraps to row 0.
    EXPECT_EQ(TexelAt(11, 21), surfaces::MixColours(TexelAt(10, 21), TexelAt(12, 21)));
    EXPECT_EQ(TexelAt(255, 40), surfaces::MixColours(TexelAt(254, 40), TexelAt(0, 40)));
}

TEST(LoadTexturePalette, CopiesTheComponentsAndZeroesTheFourthByte) {
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i % 61);
    std::memset(surfaces::TexturePalette, 0xAA, sizeof surfaces::TexturePalette);
    surfaces::LoadTexturePalette(palette);
    for (int i = 0; i < surfaces::TexturePaletteSize; ++i) {
        const surfaces::PaletteEntry& e = surfaces::TexturePalette[i];
        ASSERT_EQ(e.red, palette[3 * i]) << i;
        ASSERT_EQ(e.green, palette[3 * i + 1]) << i;
        ASSERT_EQ(e.blue, palette[3 * i + 2]) << i;
        ASSERT_EQ(e.zero, 0) << i;
    }
}
}  // namespace
