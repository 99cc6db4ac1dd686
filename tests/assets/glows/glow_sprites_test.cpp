// The glow sprites' shape.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/glows/glow_sprite_table.h"

namespace {

using assets::GlowSpriteCount;
using assets::GlowSpriteRows;
using assets::GlowSpriteWidth;

uint8_t At(int sprite, int row, int column) {
    return assets::GlowSpriteTable[sprite * assets::GlowSpriteBytes + row * GlowSpriteWidth + column];
}

// Distance of a pixel's centre from the glow's centre, which lies between
// columns 31 and 32 on the bottom edge.
double Distance(int row, int column) { return std::hypot(column - 31.5, row - 31.5); }

double Reach(int sprite) {
    double reach = 0.0;
    for (int row = 0; row < GlowSpriteRows; ++row) {
        for (int column = 0; column < GlowSpriteWidth; ++column) {
            if (At(sprite, row, column)) reach = std::max(reach, Distance(row, column));
        }
    }
    return reach;
}

TEST(GlowSprites, IntensitiesLieIn0To15AndSpriteZeroIsEmpty) {
    for (int i = 0; i < GlowSpriteCount * assets::GlowSpriteBytes; ++i) {
        ASSERT_LT(assets::GlowSpriteTable[i], 16) << "byte " << i;
        if (i < assets::GlowSpriteBytes) { ASSERT_EQ(assets::GlowSpriteTable[i], 0) << "byte " << i; }
    }
}

TEST(GlowSprites, SpriteOneIsTheTwoCentrePixelsAtFour) {
    for (int row = 0; row < GlowSpriteRows; ++row) {
        for (int column = 0; column < GlowSpriteWidth; ++column) {
            const bool centre = row == 31 && (column == 31 || column == 32);
            ASSERT_EQ(At(1, row, column), centre ? 4 : 0) << row << ", " << column;
        }
    }
}

TEST(GlowSprites, CentreIsFullFromSpriteFourOn) {
    for (int sprite = 1; sprite < GlowSpriteCount; ++sprite) {
        if (sprite >= 4) {
            EXPECT_EQ(At(sprite, 31, 31), 15) << sprite;
        } else {
            EXPECT_LT(At(sprite, 31, 31), 15) << sprite;
        }
    }
}

TEST(GlowSprites, RadiusIsAbout16AtSixteenAnd30AtThirtyOne) {
    EXPECT_NEAR(Reach(16), 16.0, 1.5);
    EXPECT_NEAR(Reach(31), 30.0, 1.5);
}

TEST(GlowSprites, RoundSymmetricSoftAndGrowing) {
    for (int sprite = 1; sprite < GlowSpriteCount; ++sprite) {
        for (int row = 0; row < GlowSpriteRows; ++row) {
            for (int column = 0; column < GlowSpriteWidth; ++column) {
                const uint8_t s = At(sprite, row, column);
                ASSERT_EQ(s, At(sprite, row, 63 - column)) << sprite << ": " << row << ", " << column;
                // Never darker than the smaller glow at the same place.
                ASSERT_GE(s, At(sprite - 1, row, column)) << sprite << ": " << row << ", " << column;
                // Round: no brighter than any pixel nearer the centre in the same row.
                if (column < 31) { ASSERT_LE(s, At(sprite, row, column + 1)); }
                if (row < 31) { ASSERT_LE(s, At(sprite, row + 1, column)); }
            }
        }
    }
    // Soft: sprite 31 passes through every intensity on its way out.
    bool seen[16] = {};
    for (int column = 0; column < 32; ++column) seen[At(31, 31, column)] = true;
    for (int s = 0; s < 16; ++s) EXPECT_TRUE(seen[s]) << s;
}

}  // namespace
