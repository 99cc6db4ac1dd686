// The Texture's storage before anything runs: a process of its own, since
// every other texture test rebuilds it.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/texture.h"

namespace {

const uint8_t Picture1[] = {
#include "assets/textures/texture_picture1.inc"
};

TEST(LoadTimeTexture, StorageStartsWithTexturePicture1) {
    EXPECT_EQ(std::memcmp(effects::Texture, Picture1, sizeof Picture1), 0);
    for (int i = static_cast<int>(sizeof Picture1); i < effects::TextureBytes; ++i) {
        ASSERT_EQ(effects::Texture[i], 0) << "byte " << i;
    }
}

}  // namespace
