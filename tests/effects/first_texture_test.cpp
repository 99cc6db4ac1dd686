// The first texture, built from the picture that the Texture's storage holds
// at load time.
#include "effects/first_texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "surfaces/rgb_buffer.h"
#include "surfaces/rix_image.h"
#include "surfaces/texture.h"

namespace {

using surfaces::Texture;

// The Texture's storage as the program image holds it.
const uint8_t LoadTimeTexture[] = {
#include "assets/textures/texture_picture1.inc"
};

TEST(PrepareFirstTexture, BuildsTheTextureFromTheCopiedPicture) {
    std::memset(Texture, 0, surfaces::TextureBytes);
    std::memcpy(Texture, LoadTimeTexture, sizeof LoadTimeTexture);
    effects::PrepareFirstTexture();

    // The copy in the RgbBuffer's storage holds the first 18,000 bytes.
    EXPECT_EQ(std::memcmp(surfaces::RgbBuffer, LoadTimeTexture, sizeof LoadTimeTexture), 0);
    for (int i = static_cast<int>(sizeof LoadTimeTexture); i < effects::FirstTextureCopyBytes; ++i) {
        ASSERT_EQ(surfaces::RgbBuffer[i], 0) << "byte " << i;
    }

    const std::vector<uint8_t> built(Texture, Texture + surfaces::TextureBytes);
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(LoadTimeTexture);
    surfaces::UpsampleTexture(picture.pixels);
    EXPECT_EQ(std::memcmp(built.data(), Texture, surfaces::TextureBytes), 0);
    EXPECT_EQ(surfaces::TexturePalette[5].red, picture.palette[15]);
    EXPECT_EQ(surfaces::TexturePalette[255].blue, picture.palette[767]);
}

}  // namespace
