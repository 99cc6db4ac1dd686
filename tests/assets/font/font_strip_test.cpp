/*
 * Checks the letter strip against the layout that drawing text from it relies on. The header is
 * read once into Strip, and the tests then look at pixels through StripPixel. They cover the
 * format and colours, the blank cells before 'A', and each letter's place within its cell.
 */
#include "assets/font/font_strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "surfaces/rix_image.h"

namespace assets {
namespace {

const surfaces::RixPicture Strip = surfaces::ReadRixPicture(FontStrip);

// Does no range check: an x past the row's end would read the start of the next row.
uint8_t StripPixel(int x, int r) { return Strip.pixels[r * FontStripWidth + x]; }

TEST(FontStrip, IsA731By16Rix3PictureInTransparentAndTheGreyRamp) {
    EXPECT_TRUE(surfaces::HasRixMagic(FontStrip));
    EXPECT_EQ(Strip.width, 731);
    EXPECT_EQ(Strip.height, 16);
    // ReadRixPicture skips the palette and storage kinds, so they are checked in the raw bytes.
    EXPECT_EQ(FontStrip[8], 0xAF);
    EXPECT_EQ(FontStrip[9], 0);
    std::set<int> used;
    for (int r = 0; r < FontStripHeight; ++r) {
        for (int x = 0; x < FontStripWidth; ++x) {
            const uint8_t v = StripPixel(x, r);
            if (v) used.insert(v);
            ASSERT_TRUE(v == 0 || (v >= FontWhite && v <= FontBlack)) << x << "," << r << ": " << int{v};
        }
    }
    // Index 0 is left out of the set, so the seven are visible colours only.
    EXPECT_EQ(used.size(), 7u) << "white letters, anti-aliased greys and the black outline";
}

TEST(FontStrip, EveryCellBeforeAIsBlank) {
    ASSERT_EQ(GlyphCellStart('A'), 264);
    for (int r = 0; r < FontStripHeight; ++r) {
        for (int x = 0; x < 264; ++x) ASSERT_EQ(StripPixel(x, r), 0) << x << "," << r;
    }
}

// A letter must lie within the columns the writer draws: all of its cell but
// the last, which is the gap before the next letter.
TEST(FontStrip, EachLetterFitsItsCellUpToTheGapAndSpansAllSixteenRows) {
    for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
        const int start = GlyphCellStart(letter);
        const int width = GlyphWidthTable[letter - FirstGlyph];
        int white = 0, right = -1, top = FontStripHeight, bottom = -1;
        for (int r = 0; r < FontStripHeight; ++r) {
            // The second bound keeps a cell that reaches past the strip's right edge from reading
            // the next row.
            for (int k = 0; k < width && start + k < FontStripWidth; ++k) {
                const uint8_t v = StripPixel(start + k, r);
                if (!v) continue;
                white += v == FontWhite;
                right = std::max(right, k);
                top = std::min(top, r), bottom = std::max(bottom, r);
            }
        }
        EXPECT_GT(white, 20) << letter;
        // In a cell 12 wide, k = 11 is the gap, so right may be 10 at most. A blank letter would
        // pass with -1, but the count of white pixels catches it.
        EXPECT_LE(right, width - 2) << letter << " reaches into its gap column";
        EXPECT_EQ(top, 0) << letter;
        EXPECT_EQ(bottom, FontStripHeight - 1) << letter;
    }
}

}  // namespace
}  // namespace assets
