/*
 * Follows a credit line from string to screen. LayOutText places glyphs from a font strip in a
 * given bitmap and returns the final cursor; TextWriter does so for the shared TextBitmap, and
 * DrawTextLine puts that bitmap's opaque pixels on a page while TextVisible is set. The layout
 * tests use a made-up strip whose pixels tell where they came from, and the credit tests use the
 * program's own font. The page tests compare every screen pixel with a capture taken before the
 * text was drawn.
 */
#include "display/text_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/font/font_strip.h"
#include "display/credit_lines.h"
#include "display/video_mode.h"
#include "pc/machine.h"
#include "surfaces/rgb_buffer.h"
#include "tests/display/page_capture.h"
#include "tests/display/plane_writes.h"

namespace display {
namespace {

// A strip whose every pixel is opaque and tells its own column and row, so
// that the bitmap shows which strip pixel landed where.
uint8_t FixturePixel(int x, int r) { return static_cast<uint8_t>(1 + (x + 13 * r) % 250); }

struct FixtureFont {
    FixtureFont() : pixels(assets::FontStripWidth * assets::FontStripHeight) {
        for (int r = 0; r < assets::FontStripHeight; ++r) {
            for (int x = 0; x < assets::FontStripWidth; ++x)
                pixels[r * assets::FontStripWidth + x] = FixturePixel(x, r);
        }
    }
    // The picture only points into pixels, so the font must outlive it.
    surfaces::RixPicture picture() const {
        return {assets::FontStripWidth, assets::FontStripHeight, nullptr, pixels.data()};
    }
    std::vector<uint8_t> pixels;
};

struct Placed {
    int cellStart;  // strip column
    // Includes the gap column: a width of 20 moves the cursor by 20 but draws 19 columns.
    int width;
    int cursor;  // bitmap column
};

struct LayoutCase {
    std::string text;
    std::vector<Placed> glyphs;
    uint16_t cursor;
    // Found by GoogleTest through its argument type, so a failing case is named by its text.
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }
};

class TextLayout : public ::testing::TestWithParam<LayoutCase> {};

// Each glyph puts the first width - 1 columns of its cell at its cursor; the
// cell's last column, the gap, stays clear unless the next glyph covers it.
TEST_P(TextLayout, GlyphsLandAtTheirCursorWithoutTheirCellsLastColumn) {
    const LayoutCase c = GetParam();
    static TextLineBitmap bitmap;
    // Filled with a value other than 0, so any place that LayOutText neither draws nor clears
    // shows up as a mismatch.
    std::memset(bitmap, 0xEE, sizeof bitmap);
    const FixtureFont font;
    EXPECT_EQ(LayOutText(c.text.c_str(), font.picture(), bitmap), c.cursor);

    TextLineBitmap expected{};
    for (const Placed& g : c.glyphs) {
        for (int r = 0; r < TextBitmapHeight; ++r) {
            // The first condition leaves out the gap, the second cuts a glyph at the right edge.
            for (int k = 0; k < g.width - 1 && g.cursor + k < TextBitmapWidth; ++k) {
                expected[r][g.cursor + k] = FixturePixel(g.cellStart + k, r);
            }
        }
    }
    for (int r = 0; r < TextBitmapHeight; ++r) {
        for (int x = 0; x < TextBitmapWidth; ++x)
            ASSERT_EQ(bitmap[r][x], expected[r][x]) << "row " << r << " column " << x;
    }
}

// In "AB", A fills columns 0 to 18, column 19 stays clear, and B starts at 20 and ends at 20 + 18
// = 38. In the string of skipped characters only the final W counts. It also ends the escape
// before it, since W is no hex digit; a letter from A to F in its place would become part of the
// number.
INSTANTIATE_TEST_SUITE_P(Strings, TextLayout,
                         ::testing::Values(LayoutCase{"", {}, 0}, LayoutCase{"A", {{264, 20, 0}}, 20},
                                           LayoutCase{"AB", {{264, 20, 0}, {284, 18, 20}}, 38},
                                           LayoutCase{" Z", {{0, 16, 0}, {717, 15, 16}}, 31},
                                           LayoutCase{"#\"$0", {{29, 5, 0}, {26, 3, 5}, {34, 2, 8}, {90, 15, 10}}, 25},
                                           // Characters of width 0, CR, LF and everything beyond Z are skipped
                                           // without an advance.
                                           LayoutCase{"\r\n%&'()*:;<=>[az~\x7F\xC1W", {{655, 27, 0}}, 27},
                                           LayoutCase{"?@", {{232, 12, 0}, {244, 20, 12}}, 32}));

TEST(TextWriter, GlyphsBeyondTheRightEdgeAreDroppedNotWrittenIntoTheNextRow) {
    static TextLineBitmap bitmap;
    const FixtureFont font;
    // Twelve W take 324 columns; the last one starts at 297 and is cut at 319.
    EXPECT_EQ(LayOutText("WWWWWWWWWWWWW", font.picture(), bitmap), 324) << "the thirteenth is never reached";
    for (int r = 0; r < TextBitmapHeight; ++r) {
        // The twelfth W would reach column 322. Without the cut, its last three columns would run
        // on into columns 0 to 2 of the row below, over the start of the first W.
        EXPECT_EQ(bitmap[r][0], FixturePixel(655, r));
        // The glyph starts at 297, so column 319 shows its column 22.
        EXPECT_EQ(bitmap[r][319], FixturePixel(655 + 22, r));
    }
}

struct CreditCase {
    int line;
    // The sum of the line's character widths. All the expected values are below 320, so no credit
    // line is cut at the right edge.
    uint16_t cursor;
    friend void PrintTo(const CreditCase& c, std::ostream* os) { *os << "credit line " << c.line; }
};

class CreditLayout : public ::testing::TestWithParam<CreditCase> {};

TEST_P(CreditLayout, EachCreditLineEndsAtItsCursor) {
    const CreditCase c = GetParam();
    EXPECT_EQ(TextWriter(CreditLines[c.line]), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(Lines, CreditLayout,
                         ::testing::Values(CreditCase{1, 251}, CreditCase{2, 283}, CreditCase{3, 262},
                                           CreditCase{4, 226}, CreditCase{5, 240}));

// Looks at the shared TextBitmap, which keeps its content between calls.
bool BitmapIsClear() {
    for (const auto& row : TextBitmap) {
        for (uint8_t v : row) {
            if (v) return false;
        }
    }
    return true;
}

TEST(TextWriter, TheEmptyLineClearsWhatTheLastLineDrew) {
    // A line with visible letters has to come first, or an already clear bitmap would let the test
    // pass without any clearing.
    TextWriter(CreditLines[2]);
    EXPECT_FALSE(BitmapIsClear());
    EXPECT_EQ(TextWriter(CreditLines[EmptyCreditLine]), 0);
    EXPECT_TRUE(BitmapIsClear());
}

TEST(TextWriter, OnlyLettersCarryPixels) {
    // Three spaces of 16, ten digits of 142 together, then one width for each sign in order. The
    // sum is 296, below the 320 columns, so every character is reached. Characters without pixels
    // still move the cursor.
    EXPECT_EQ(TextWriter("   0123456789!\"#$+,-./?@"), 3 * 16 + 142 + 10 + 3 + 5 + 2 + 13 + 9 + 12 + 8 + 12 + 12 + 20);
    EXPECT_TRUE(BitmapIsClear());
}

// The text line on a converted page: every pixel of a known picture, with a
// bitmap that has opaque and transparent pixels in every plane.
class TextLineOnPage : public ::testing::TestWithParam<uint16_t> {
protected:
    // Every third pixel along a row is clear. As 3 and 4 share no factor, the clear pixels fall in
    // all four planes in turn. The opaque values, 241 to 247, lie above the picture's colours, so
    // they cannot be mistaken for it.
    void FillBitmap() {
        for (int r = 0; r < TextBitmapHeight; ++r) {
            for (int x = 0; x < TextBitmapWidth; ++x)
                TextBitmap[r][x] = (x + r) % 3 ? static_cast<uint8_t>(241 + (x + r) % 7) : 0;
        }
    }
    pc::Machine machine;
};

TEST_P(TextLineOnPage, OpaquePixelsLandOnScanlines192To207AndClearOnesShowThePicture) {
    const uint16_t base = GetParam();
    machine.Run([&] {
        SetVideoMode();
        for (int i = 0; i < surfaces::RgbBufferBytes; ++i) surfaces::RgbBuffer[i] = static_cast<uint8_t>(i * 7 % 64);
        // As with the logo, page 1 is filled by the second PresentFrame.
        if (base == Page1Base) PresentFrame();
        PresentFrame();
        // Taken before the text is drawn; it is the reference for both the visible and the hidden
        // case.
        const PageImage picture = CapturePage(machine, base);
        FillBitmap();
        TextVisible = 1;
        DrawTextLine(base);
        const PageImage drawn = CapturePage(machine, base);
        for (int s = 0; s < PageScanlines; ++s) {
            for (int x = 0; x < PageColumns; ++x) {
                const bool onLine = s >= 192 && s <= 207;
                // Scanline 192 shows bitmap row 0 and scanline 207 row 15. A 0 in the bitmap
                // stands for the picture, just as the rest of the screen does.
                const uint8_t v = onLine ? TextBitmap[s - 192][x] : 0;
                ASSERT_EQ(drawn.at(x, s), v ? v : picture.at(x, s)) << "column " << x << " scanline " << s;
            }
        }
        // Scanline 207 is the red line of picture row 69; its green line stays.
        EXPECT_NE(drawn.at(1, 207), picture.at(1, 207));
        // Column 1 is opaque in bitmap row 15, since (1 + 15) % 3 is 1. The two checks therefore
        // mark the lower edge of the line: changed on 207, untouched on 208.
        EXPECT_EQ(drawn.at(1, 208), picture.at(1, 208));

        TextVisible = 0;
        // Two frames renew both pages, which removes the text drawn above whichever page is
        // tested.
        PresentFrame();
        PresentFrame();
        DrawTextLine(base);
        EXPECT_EQ(CapturePage(machine, base).pixels, picture.pixels) << "not drawn while TextVisible is 0";
    });
}

TEST(TextLineCost, WritesOnlyTheOpaquePixelsInFourSinglePlanePasses) {
    pc::Machine machine;
    machine.Run([&] {
        SetVideoMode();
        // A real credit line, so the cost is that of letters with many clear pixels around them.
        TextWriter(CreditLines[2]);
        // Counted from the bitmap itself, so the expected cost follows the font if that changes.
        int opaque = 0;
        for (const auto& row : TextBitmap) {
            for (uint8_t v : row) opaque += v != 0;
        }
        TextVisible = 1;
        const BusWork work = MeasureBusWork(machine, [] { DrawTextLine(Page1Base); });
        EXPECT_EQ(work.mapMasks, (std::vector<uint8_t>{0x01, 0x02, 0x04, 0x08}));
        // Clear pixels must cost nothing: the time is that of the four mask changes and one byte
        // write for each opaque pixel.
        EXPECT_EQ(work.elapsed, CostOfPlaneWrites(machine, opaque));
        TextVisible = 0;
        // A hidden line must not touch the bus at all, not even to set the Map Mask.
        EXPECT_EQ(MeasureBusWork(machine, [] { DrawTextLine(Page1Base); }).elapsed, 0u);
    });
}

INSTANTIATE_TEST_SUITE_P(Pages, TextLineOnPage, ::testing::Values(Page0Base, Page1Base));

}  // namespace
}  // namespace display
