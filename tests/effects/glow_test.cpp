// One glow: its colour ramps, saturation and clipping at the picture's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "assets/glows/glow_sprite_table.h"
#include "effects/byte_permutes.h"
#include "effects/glow.h"
#include "surfaces/rgb_buffer.h"

namespace {

using surfaces::PictureHeight;
using surfaces::PictureWidth;

// At intensity 15 these steps give ramps of 3495 >> 8 = 13, 990 >> 8 = 3 and 495 >> 8 = 1.
const effects::GlowSteps Orange{233, 66, 33};

class GlowTest : public ::testing::Test {
protected:
    void SetUp() override { std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes); }

    // Points at a pixel's red component, with green and blue in the two bytes after it. Nothing is
    // checked, so row and column must lie inside the picture.
    static const uint8_t* Component(int row, int column) {
        return &surfaces::RgbBuffer[row * surfaces::RgbRowBytes + column * 3];
    }

    // A glow is 64 rows high, but only sprite rows 0 to 31 are read: glow row 32 takes row 31
    // again and glow row 63 takes row 0.
    static uint8_t SpriteAt(int sprite, int glowRow, int glowColumn) {
        const int row = glowRow < 32 ? glowRow : 63 - glowRow;
        return assets::GlowSpriteTable[sprite * assets::GlowSpriteBytes + row * assets::GlowSpriteWidth + glowColumn];
    }

    // Which picture pixels a glow changed, against a black picture.
    static std::vector<bool> Touched() {
        std::vector<bool> touched(PictureWidth * PictureHeight);
        for (int i = 0; i < PictureWidth * PictureHeight; ++i) {
            const uint8_t* p = &surfaces::RgbBuffer[3 * i];
            // A change in one component is enough to count. This tells changed from unchanged only
            // if the picture was black before the glow.
            touched[i] = p[0] | p[1] | p[2];
        }
        return touched;
    }
};

TEST_F(GlowTest, IntensityAddsItsRampAndItself) {
    // Sprite 31's centre pixels have intensity 15: ramps 13, 3 and 1.
    ASSERT_EQ(SpriteAt(31, 31, 31), 15);
    effects::DrawGlow(80, 66, 31, Orange);
    // DrawGlow takes the centre, and the 64 x 64 glow starts 32 rows above and 32 columns left of
    // it. Glow pixel (31, 31) is therefore at row 65, column 79, and from black its red becomes 13
    // + 15 = 28.
    const uint8_t* centre = Component(66 - 32 + 31, 80 - 32 + 31);
    EXPECT_EQ(centre[0], 28);
    EXPECT_EQ(centre[1], 18);
    EXPECT_EQ(centre[2], 16);
}

TEST_F(GlowTest, RampStepsWrapAt16Bits) {
    // 15 * 0x1200 wraps to 0x0E00: a ramp of 14 rather than 270 >> 8.
    effects::DrawGlow(80, 66, 31, effects::GlowSteps{0x1200, 0, 0x0100});
    const uint8_t* centre = Component(66 - 32 + 31, 80 - 32 + 31);
    EXPECT_EQ(centre[0], 14 + 15);
    EXPECT_EQ(centre[1], 15);
    // 15 * 0x0100 = 0x0F00 stays within 16 bits, so this ramp is the plain 15.
    EXPECT_EQ(centre[2], 15 + 15);
}

TEST_F(GlowTest, RampAndIntensityBeyondAByteStillSaturate) {
    // 15 * 0x1100 = 0xFF00: a ramp of 255, and 255 + 15 passes a byte.
    effects::DrawGlow(80, 66, 31, effects::GlowSteps{0x1100, 0x1100, 0});
    const uint8_t* centre = Component(66 - 32 + 31, 80 - 32 + 31);
    // The sum is 270, which would be 14 if it wrapped at a byte; the limit of 63 has to apply to
    // the full sum.
    EXPECT_EQ(centre[0], 63);
    EXPECT_EQ(centre[1], 63);
    EXPECT_EQ(centre[2], 15);
}

TEST_F(GlowTest, SumsSaturateAt63) {
    // From 50 the three sums would be 78, 68 and 66, so each component passes the limit, even blue
    // with its small ramp.
    std::memset(surfaces::RgbBuffer, 50, surfaces::RgbBufferBytes);
    effects::DrawGlow(80, 66, 31, Orange);
    const uint8_t* centre = Component(66 - 32 + 31, 80 - 32 + 31);
    EXPECT_EQ(centre[0], 63);
    EXPECT_EQ(centre[1], 63);
    EXPECT_EQ(centre[2], 63);
    // Where the intensity is 0 nothing changes.
    EXPECT_EQ(Component(66 - 32, 80 - 32)[0], 50);
}

TEST_F(GlowTest, SizeBelowZeroDrawsNothingAndAboveThirtyOneDrawsSpriteThirtyOne) {
    effects::DrawGlow(80, 66, -1, Orange);
    EXPECT_EQ(Touched(), std::vector<bool>(PictureWidth * PictureHeight, false));

    effects::DrawGlow(80, 66, 40, Orange);
    // Size 40 is kept as a copy, because the drawing of size 31 to compare it with uses the same
    // buffer.
    const std::vector<uint8_t> large(surfaces::RgbBuffer, surfaces::RgbBuffer + surfaces::RgbBufferBytes);
    std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
    effects::DrawGlow(80, 66, 31, Orange);
    EXPECT_EQ(std::memcmp(large.data(), surfaces::RgbBuffer, surfaces::RgbBufferBytes), 0);
}

TEST_F(GlowTest, LowerHalfMirrorsTheSprite) {
    effects::DrawGlow(80, 66, 20, Orange);
    // The glow covers rows 34 to 97 and columns 48 to 111, wholly on the picture, so no Component
    // call below leaves it.
    const int top = 66 - 32, left = 80 - 32;
    for (int g = 0; g < 32; ++g) {
        for (int h = 0; h < 64; ++h) {
            ASSERT_EQ(Component(top + g, left + h)[0], Component(top + 63 - g, left + h)[0]) << g << ", " << h;
        }
    }
}

// The glow pixels that land on the picture are exactly those inside it.
struct Placement {
    int16_t x, y;
};

TEST_F(GlowTest, ClipsToThePictureWhereverItLies) {
    const Placement cases[] = {
        {80, -8},   // top -40: glow rows 40..63 on picture rows 0..23
        {182, 66},  // left 150: glow columns 0..9 on picture columns 150..159
        {-20, 120}, {170, 150}, {1, 1}, {158, 131}, {80, 66},
    };
    // A step of 256 makes the ramp equal to the intensity s, so on black a component becomes s +
    // s: 15 shows as 30, well below the limit of 63.
    const effects::GlowSteps white{256, 256, 256};
    for (const Placement& c : cases) {
        std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
        effects::DrawGlow(c.x, c.y, 31, white);
        const int top = c.y - 32, left = c.x - 32;
        for (int row = 0; row < PictureHeight; ++row) {
            for (int column = 0; column < PictureWidth; ++column) {
                // The pixel's place within the glow. SpriteAt may be asked only when both lie in 0
                // to 63; elsewhere the picture must still be black.
                const int g = row - top, h = column - left;
                const bool inside = g >= 0 && g < 64 && h >= 0 && h < 64;
                const int s = inside ? SpriteAt(31, g, h) : 0;
                ASSERT_EQ(Component(row, column)[0], 2 * s)
                    << "glow at " << c.x << ", " << c.y << "; pixel " << row << ", " << column;
            }
        }
    }
}

TEST_F(GlowTest, GlowsWhollyOutsideDrawNothing) {
    // The first four miss by a single pixel: x = -32 puts the last glow column at -1, x = 192 the
    // first at 160, y = -32 the last row at -1 and y = 165 the first at 133. The others lie far
    // off, up to the ends of int16_t, where x - 32 no longer fits in 16 bits.
    const Placement cases[] = {{-32, 66},      {192, 66},      {80, -32},       {80, 165},
                               {-1000, -1000}, {32767, 32767}, {-32768, -32768}};
    for (const Placement& c : cases) {
        effects::DrawGlow(c.x, c.y, 31, Orange);
        EXPECT_EQ(Touched(), std::vector<bool>(PictureWidth * PictureHeight, false)) << c.x << ", " << c.y;
    }
}

// The order cannot matter because the limit is applied to sums of amounts that are never negative:
// min(63, min(63, v + a) + b) equals min(63, v + a + b).
TEST_F(GlowTest, OverlappingGlowsAddUpInAnyOrder) {
    const effects::GlowSteps green{66, 233, 33};
    effects::DrawGlow(70, 60, 25, Orange);
    effects::DrawGlow(90, 70, 18, green);
    const std::vector<uint8_t> first(surfaces::RgbBuffer, surfaces::RgbBuffer + surfaces::RgbBufferBytes);
    std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
    effects::DrawGlow(90, 70, 18, green);
    effects::DrawGlow(70, 60, 25, Orange);
    EXPECT_EQ(std::memcmp(first.data(), surfaces::RgbBuffer, surfaces::RgbBufferBytes), 0);
}

// Each glow pixel on the picture, component by component, as the glow is
// defined: min(63, v + ramp[s] + s).
void GlowByFormula(std::vector<uint8_t>& picture, int16_t x, int16_t y, int16_t size, effects::GlowSteps steps) {
    if (size < 0) return;
    const int sprite = size > 31 ? 31 : size;
    const int left = x - 32, top = y - 32;
    // At -63 one glow row or column still reaches the picture; at -64 none does.
    if (top < -63 || top > 132 || left < -63 || left > 159) return;
    const uint16_t step[3] = {steps.red, steps.green, steps.blue};
    for (int g = 0; g < 64; ++g) {
        for (int h = 0; h < 64; ++h) {
            const int row = top + g, column = left + h;
            if (row < 0 || row >= PictureHeight || column < 0 || column >= PictureWidth) continue;
            const int spriteRow = g < 32 ? g : 63 - g;
            const int s = assets::GlowSpriteTable[sprite * assets::GlowSpriteBytes + spriteRow * 64 + h];
            for (int k = 0; k < 3; ++k) {
                uint8_t& v = picture[row * surfaces::RgbRowBytes + column * 3 + k];
                // The product is cut to 16 bits before the shift, so the ramp lies in 0 to 255 and
                // can fall when the step grows.
                const int ramp = static_cast<uint16_t>(s * step[k]) >> 8;
                // The sum is taken in int and limited before it is narrowed; 63 + 255 + 15 = 333
                // would not fit in a byte.
                v = static_cast<uint8_t>(std::min(63, v + ramp + s));
            }
        }
    }
}

// Glows drawn many together, in vectors where whole groups of pixels fit:
// random places (across every edge), sizes and steps, over a random picture;
// by the byte permutes where the machine has them, and by the other ways.
TEST_F(GlowTest, MatchesTheFormulaWhereverAndHoweverItLies) {
    for (const bool otherWays : {false, true}) {
#if PROCESSOR_MAY_HAVE_AVX512
        effects::KeepFromBytePermutes(otherWays);
#endif
        // Seeded anew in each pass, so both ways meet the same pictures and the same 400 glows.
        std::mt19937 random(41);
        for (uint8_t& c : surfaces::RgbBuffer) c = static_cast<uint8_t>(random() % 64);
        std::vector<uint8_t> expected(surfaces::RgbBuffer, surfaces::RgbBuffer + surfaces::RgbBufferBytes);
        for (int i = 0; i < 400; ++i) {
            // x runs from -40 to 199, y from -40 to 169 and size from -2 to 37, so some glows miss
            // the picture, some have no sprite and some are held to sprite 31.
            const auto x = static_cast<int16_t>(static_cast<int>(random() % 240) - 40);
            const auto y = static_cast<int16_t>(static_cast<int>(random() % 210) - 40);
            const auto size = static_cast<int16_t>(static_cast<int>(random() % 40) - 2);
            // Steps below 300 keep the ramp at intensity 15 to 17 at most; the wide range also
            // brings products that wrap at 16 bits.
            const uint32_t limit = i % 4 == 0 ? 65536 : 300;  // now and then ramps beyond a byte
            const effects::GlowSteps steps{static_cast<uint16_t>(random() % limit),
                                           static_cast<uint16_t>(random() % limit),
                                           static_cast<uint16_t>(random() % limit)};
            effects::DrawGlow(x, y, size, steps);
            GlowByFormula(expected, x, y, size, steps);
            // Compared after each glow, so a failure names the first one that differs, not a later
            // one drawn over it.
            ASSERT_EQ(std::memcmp(expected.data(), surfaces::RgbBuffer, surfaces::RgbBufferBytes), 0)
                << (otherWays ? "other ways, " : "") << "glow " << i << " at " << x << ", " << y << ", size " << size;
            // Keep the picture from saturating everywhere.
            if (i % 16 == 15) {
                for (uint8_t& c : surfaces::RgbBuffer) c = static_cast<uint8_t>(random() % 64);
                // The expected picture has to restart from the same random bytes as the buffer.
                expected.assign(surfaces::RgbBuffer, surfaces::RgbBuffer + surfaces::RgbBufferBytes);
            }
        }
    }
#if PROCESSOR_MAY_HAVE_AVX512
    // The second pass leaves the byte permutes held back, and the setting outlasts this test.
    effects::KeepFromBytePermutes(false);
#endif
}

}  // namespace
