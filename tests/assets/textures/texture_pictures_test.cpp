// The two texture pictures as the program holds them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "assets/textures/texture_pictures.h"
#include "surfaces/rix_image.h"

namespace {

// Included here as an array so that sizeof can check its length below.
const uint8_t Picture1[] = {
#include "assets/textures/texture_picture1.inc"
};

// A group is 32 neighbouring colours, so the upper three bits of a pixel name it: colours 0 to 31
// are group 0, and 33 is in group 1.
std::set<int> GroupsUsed(const surfaces::RixPicture& picture) {
    std::set<int> groups;
    for (int i = 0; i < picture.width * picture.height; ++i) groups.insert(picture.pixels[i] >> 5);
    return groups;
}

// Runs from 0 to 189, as a palette component is at most 63.
int Brightness(const uint8_t* rgb) { return rgb[0] + rgb[1] + rgb[2]; }

TEST(TexturePictures, AreWhole128By128Rix3Pictures) {
    for (const uint8_t* image : {Picture1, assets::TexturePicture2}) {
        EXPECT_TRUE(surfaces::HasRixMagic(image));
        const surfaces::RixPicture picture = surfaces::ReadRixPicture(image);
        EXPECT_EQ(picture.width, 128);
        EXPECT_EQ(picture.height, 128);
        EXPECT_EQ(image[8], 0xAF);
        EXPECT_EQ(image[9], 0);
        // ASSERT stops at the first bad byte, where EXPECT could report hundreds.
        for (int i = 0; i < surfaces::RixPaletteBytes; ++i) ASSERT_LE(picture.palette[i], 63) << "palette byte " << i;
    }
    EXPECT_EQ(sizeof Picture1, static_cast<size_t>(assets::TexturePictureBytes));
}

TEST(TexturePicture1, IsDarkBlueAndUsesGroupZeroOnly) {
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(Picture1);
    EXPECT_EQ(GroupsUsed(picture), std::set<int>{0});
    long red = 0, green = 0, blue = 0;
    for (int i = 0; i < 128 * 128; ++i) {
        // The palette holds three bytes a colour, so colour 33 starts at byte 99.
        const uint8_t* c = &picture.palette[3 * picture.pixels[i]];
        red += c[0], green += c[1], blue += c[2];
    }
    EXPECT_GT(blue, 2 * red);
    EXPECT_GT(blue, green);
    // The sum over all pixels becomes a mean on the scale of 0 to 63.
    EXPECT_LT(blue / (128 * 128), 40);  // dark on average
}

TEST(TexturePicture1, CrawlerMarksStandOutInGroupOne) {
    // The crawlers write colours 33..35 into the texture.
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(Picture1);
    // These colours lie in group 1, which the picture itself leaves unused, so the marks cannot be
    // mistaken for its own pixels.
    for (int colour = 33; colour <= 35; ++colour) {
        EXPECT_GT(Brightness(&picture.palette[3 * colour]), 100) << colour;
    }
}

TEST(TexturePicture2, UsesGroupsZeroOneTwoAndFive) {
    EXPECT_EQ(GroupsUsed(surfaces::ReadRixPicture(assets::TexturePicture2)), (std::set<int>{0, 1, 2, 5}));
}

// Takes the pixels of group 0 as the ball. Their mean position is its centre, and their number is
// its area, from which the radius follows as the root of area / pi: about 6082 pixels give 44.
TEST(TexturePicture2, BigGreyBallLiesNearColumn48Row45) {
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(assets::TexturePicture2);
    long count = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // The commas keep all three updates under the condition.
            if (picture.pixels[y * 128 + x] >> 5 == 0) ++count, sumX += x, sumY += y;
        }
    }
    EXPECT_NEAR(double(sumX) / count, 48.0, 3.0);
    EXPECT_NEAR(double(sumY) / count, 45.0, 3.0);
    // Most of the upper-left quarter... and more: a ball of radius about 44.
    EXPECT_NEAR(std::sqrt(count / M_PI), 44.0, 3.0);
    // Grey and shaded: its group's palette is a ramp of equal components.
    for (int level = 0; level < 32; ++level) {
        const uint8_t* c = &picture.palette[3 * level];
        // Red and blue may differ by up to 3 steps, which leaves room for a slight tint.
        EXPECT_NEAR(c[0], c[2], 3) << level;
    }
}

TEST(TexturePicture2, FaceRampRunsFromDarkOrangeThroughGoldToWhite) {
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(assets::TexturePicture2);
    // Colours 192 to 223 are group 6, which is not among the groups this picture's pixels use, so
    // the ramp is checked in the palette alone.
    const uint8_t* ramp = &picture.palette[3 * 192];
    const uint8_t* darkest = &ramp[0];
    // Level 20 of 0 to 31, somewhat above the middle of the ramp.
    const uint8_t* middle = &ramp[3 * 20];
    const uint8_t* brightest = &ramp[3 * 31];
    EXPECT_GT(darkest[0], darkest[1]);
    EXPECT_GE(darkest[1], darkest[2]);
    EXPECT_LT(Brightness(darkest), 40);
    EXPECT_GT(middle[0], 50);  // gold: strong red and green, little blue
    EXPECT_GT(middle[1], 30);
    EXPECT_LT(middle[2], 20);
    EXPECT_EQ(Brightness(brightest), 3 * 63);
    // Starts at 1 because each level is compared with the one below; equal neighbours are allowed.
    for (int level = 1; level < 32; ++level)
        EXPECT_GE(Brightness(&ramp[3 * level]), Brightness(&ramp[3 * (level - 1)]));
}

}  // namespace
