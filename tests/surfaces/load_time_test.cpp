// The Texture's storage before anything runs: a process of its own, since
// every other texture test rebuilds it.
#include <gtest/gtest.h>

#include <cstring>

#include "surfaces/texture.h"

namespace {

const uint8_t Picture1[] = {
#include "assets/textures/texture_picture1.inc"
};

TEST(LoadTimeTexture, StorageStartsWithTexturePicture1) {
    EXPECT_EQ(std::memcmp(surfaces::Texture, Picture1, sizeof Picture1), 0);
    for (int i = static_cast<int>(sizeof Picture1); i < surfaces::TextureBytes; ++i) {
        ASSERT_EQ(surfaces::Texture[i], 0) << "byte " << i;
    }
}

}  // namespace
