/*
 * Checks the logo's outline, its bitmap, how it lands on a page and what drawing it costs. InLogo,
 * built on the run table, is the common yardstick: the shape test holds it against an ellipse, the
 * bitmap test against the opaque pixels, and the page test uses it to predict every screen pixel.
 * The page test captures the picture with the logo off first, then draws and compares. The cost
 * test measures emulated bus time instead of pixels.
 */
#include "display/logo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "assets/logo/logo_bitmap.h"
#include "display/video_mode.h"
#include "pc/machine.h"
#include "surfaces/rgb_buffer.h"
#include "tests/display/page_capture.h"
#include "tests/display/plane_writes.h"

namespace display {
namespace {

// Takes screen coordinates. The row is checked before it indexes the run table, so any scanline
// may be asked for; both ends of a run belong to the disc.
bool InLogo(int x, int s) {
    const int row = s - assets::LogoTop;
    if (row < 0 || row >= assets::LogoHeight) return false;
    const int column = x - assets::LogoLeft;
    return column >= assets::LogoRuns[row].first && column <= assets::LogoRuns[row].last;
}

// Screen columns of a run's ends. Unlike InLogo these do not check the scanline, so s must lie on
// the logo.
int RunFirst(int s) { return assets::LogoLeft + assets::LogoRuns[s - assets::LogoTop].first; }
int RunLast(int s) { return assets::LogoLeft + assets::LogoRuns[s - assets::LogoTop].last; }

// The count agrees with the area of the ellipse used below, pi x 26 x 47, or about 3839.
TEST(LogoShape, IsTheShowsDiscOf3842PixelsWithItsWidestAndEndRuns) {
    int pixels = 0;
    for (int s = 10; s <= 103; ++s) {
        ASSERT_LE(RunFirst(s), RunLast(s));
        pixels += RunLast(s) - RunFirst(s) + 1;
        const bool widest = RunFirst(s) == 260 && RunLast(s) == 311;
        // Compared both ways: scanlines 50 to 63 must have the full 52 columns, and no other
        // scanline may.
        EXPECT_EQ(widest, s >= 50 && s <= 63) << "scanline " << s;
    }
    EXPECT_EQ(pixels, 3842);
    EXPECT_EQ(RunFirst(10), 282);
    EXPECT_EQ(RunLast(10), 290);
    EXPECT_EQ(RunFirst(103), 281);
    EXPECT_EQ(RunLast(103), 290);
}

// Distance from a pixel centre to the ellipse centred on (285.5, 56.5) with
// half-axes 26 and 47, measured along the ray from the centre: good enough
// for a shape that must follow it to within one pixel.
double DistanceToEllipse(int x, int s) {
    const double dx = x - 285.5, dy = s - 56.5;
    // This is 1 on the ellipse, below 1 inside and above 1 outside, so dividing by it moves the
    // point along the ray onto the curve. For column 312, scanline 56 it is about 1.019, which
    // gives a distance of about 0.5.
    const double scale = std::sqrt(dx * dx / (26.0 * 26.0) + dy * dy / (47.0 * 47.0));
    if (scale == 0) return 47;
    return std::abs(1 - 1 / scale) * std::sqrt(dx * dx + dy * dy);
}

TEST(LogoShape, FollowsTheEllipseToWithinOnePixel) {
    // The area reaches past the disc on all four sides, so stray pixels outside it are found as
    // well as gaps inside.
    for (int s = 0; s < 120; ++s) {
        for (int x = 240; x < 320; ++x) {
            const double dx = (x - 285.5) / 26, dy = (s - 56.5) / 47;
            const bool insideEllipse = dx * dx + dy * dy <= 1;
            // Distance matters only where table and ellipse disagree, which may happen only right
            // at the edge.
            if (InLogo(x, s) != insideEllipse) {
                EXPECT_LE(DistanceToEllipse(x, s), 1.0) << "column " << x << " scanline " << s;
            }
        }
    }
}

TEST(LogoBitmap, IsOpaqueExactlyInsideTheDiscAndUsesEveryLogoColour) {
    std::set<int> used;
    for (int row = 0; row < assets::LogoHeight; ++row) {
        for (int column = 0; column < assets::LogoWidth; ++column) {
            const uint8_t v = assets::LogoBitmap[row][column];
            if (InLogo(assets::LogoLeft + column, assets::LogoTop + row)) {
                ASSERT_GE(v, 208) << row << "," << column;
                ASSERT_LE(v, 239) << row << "," << column;
                used.insert(v);
            } else {
                ASSERT_EQ(v, 0) << row << "," << column;
            }
        }
    }
    // The values 208 to 239 are 32 colours, so this size means that none is left unused.
    EXPECT_EQ(used.size(), 32u);
}

TEST(LogoBitmap, ItsPictureIsMostlySteelWithAGoldEmblemInTheMiddle) {
    int gold = 0, goldNearCentre = 0;
    for (int row = 0; row < assets::LogoHeight; ++row) {
        for (int column = 0; column < assets::LogoWidth; ++column) {
            // Skips the steel colours and the transparent 0 alike, as both lie below the first
            // gold one.
            if (assets::LogoBitmap[row][column] < assets::LogoGoldFirst) continue;
            ++gold;
            // The ellipse again, now in bitmap coordinates. Gold must stay within 0.8 of its
            // half-axes, about 21 columns and 38 rows from the centre.
            const double dx = (column - 25.5) / 26, dy = (row - 46.5) / 47;
            if (dx * dx + dy * dy < 0.8 * 0.8) ++goldNearCentre;
        }
    }
    EXPECT_GT(gold, 3842 / 6);
    EXPECT_LT(gold, 3842 / 2);
    EXPECT_EQ(goldNearCentre, gold) << "the rim is steel all round";
}

class LogoOnPage : public ::testing::TestWithParam<uint16_t> {
protected:
    pc::Machine machine;
};

TEST_P(LogoOnPage, CoversExactlyTheDiscAndLeavesTheRestOfThePicture) {
    const uint16_t base = GetParam();
    machine.Run([&] {
        EXPECT_EQ(LogoEnabled, 1) << "on at program start";
        SetVideoMode();
        for (int i = 0; i < surfaces::RgbBufferBytes; ++i) surfaces::RgbBuffer[i] = static_cast<uint8_t>(i * 5 % 64);
        LogoEnabled = 0;
        // Page 1 takes a second PresentFrame, as the first one fills page 0.
        if (base == Page1Base) PresentFrame();
        PresentFrame();
        const PageImage picture = CapturePage(machine, base);
        DrawLogo(base);
        // DrawLogo must itself obey LogoEnabled, whatever its caller does.
        EXPECT_EQ(CapturePage(machine, base).pixels, picture.pixels) << "nothing drawn while off";

        LogoEnabled = 1;
        DrawLogo(base);
        const PageImage drawn = CapturePage(machine, base);
        for (int s = 0; s < PageScanlines; ++s) {
            for (int x = 0; x < PageColumns; ++x) {
                const uint8_t expected =
                    InLogo(x, s) ? assets::LogoBitmap[s - assets::LogoTop][x - assets::LogoLeft] : picture.at(x, s);
                ASSERT_EQ(drawn.at(x, s), expected) << "column " << x << " scanline " << s;
            }
        }
        // The picture's colours lie below 192, so every logo pixel shows.
        for (int x = 0; x < PageColumns; ++x) {
            // The comparison above would also pass where logo and picture happened to share a
            // colour. Here each pixel of the run must differ, on the top scanline and on one of
            // the widest.
            EXPECT_EQ(drawn.at(x, 10) != picture.at(x, 10), x >= 282 && x <= 290) << x;
            EXPECT_EQ(drawn.at(x, 56) != picture.at(x, 56), x >= 260 && x <= 311) << x;
        }
    });
}

TEST(LogoCost, IsOneByteWriteAPixelInFourSinglePlanePassesWithNothingRead) {
    pc::Machine machine;
    machine.Run([&] {
        SetVideoMode();
        // LogoEnabled is not set here, so the measurement relies on its being 1 already.
        const BusWork work = MeasureBusWork(machine, [] { DrawLogo(Page0Base); });
        EXPECT_EQ(work.mapMasks, (std::vector<uint8_t>{0x01, 0x02, 0x04, 0x08}));
        // The time must match exactly, so one extra write, a read or another port access would
        // show up here.
        EXPECT_EQ(work.elapsed, CostOfPlaneWrites(machine, 3842));
    });
}

INSTANTIATE_TEST_SUITE_P(Pages, LogoOnPage, ::testing::Values(Page0Base, Page1Base));

}  // namespace
}  // namespace display
