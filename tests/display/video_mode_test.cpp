/*
 * Runs the display code on an emulated PC and reads the VGA planes back to check the mode set, the
 * layout of picture pixels on screen and the page flip. Test bodies go through InMode, which sets
 * the mode inside machine.Run before handing over. From there a test writes surfaces::RgbBuffer,
 * calls PresentFrame and compares single bytes found by ScreenByte.
 */
#include "display/video_mode.h"

#include <gtest/gtest.h>

#include <cstring>

#include "assets/palettes/palettes.h"
#include "pc/machine.h"
#include "surfaces/rgb_buffer.h"

namespace display {
namespace {

// The byte of screen pixel x on scanline s of the page at `base`.
uint8_t ScreenByte(pc::Machine& m, uint16_t base, int s, int x) {
    // Four neighbouring pixels share one address, one in each plane, and a scanline takes 80
    // addresses: x = 5 on scanline 398 is plane 1 at base + 31841.
    return m.vga().plane(x % 4, static_cast<uint16_t>(base + s * 80 + x / 4));
}

class VideoModeTest : public ::testing::Test {
protected:
    template <typename F>
    void InMode(F&& body) {
        // A failing ASSERT in the body returns from that lambda only, so the machine's run still
        // unwinds normally.
        machine.Run([&] {
            SetVideoMode();
            body();
        });
    }
    pc::Machine machine;
};

TEST_F(VideoModeTest, SetVideoModeLeavesTheUnchained400LineModeBlackWithTheLogoColours) {
    InMode([&] {
        EXPECT_EQ(machine.vga().sequencer(4), 0x06);
        EXPECT_EQ(machine.vga().crtc(0x14), 0x00);
        EXPECT_EQ(machine.vga().crtc(0x17), 0xE3);
        EXPECT_EQ(machine.vga().crtc(0x09), 0x00);
        // The DAC is indexed by colour component, three to an entry: 576 black components are
        // entries 0 to 191, and the logo's 192 fill entries 192 to 255.
        for (int i = 0; i < 576; ++i) ASSERT_EQ(machine.vga().dac()[i], 0) << i;
        for (int i = 0; i < 192; ++i) ASSERT_EQ(machine.vga().dac()[576 + i], assets::LogoPalette[i]) << i;
        for (int p = 0; p < 4; ++p) {
            for (int a = 0; a < 65536; a += 997) ASSERT_EQ(machine.vga().plane(p, static_cast<uint16_t>(a)), 0);
        }
    });
}

TEST_F(VideoModeTest, AnAllZeroPictureShowsTheBottomOfEachRamp) {
    InMode([&] {
        PresentFrame();
        // The first, middle and last picture rows; row 132 ends on scanline 398.
        for (int y : {0, 66, 132}) {
            for (int x : {0, 1, 2, 3, 100, 319}) {
                EXPECT_EQ(ScreenByte(machine, Page0Base, 3 * y, x), 0);
                EXPECT_EQ(ScreenByte(machine, Page0Base, 3 * y + 1, x), 64);
                EXPECT_EQ(ScreenByte(machine, Page0Base, 3 * y + 2, x), 128);
            }
        }
    });
}

struct PixelCase {
    int column;
    int row;
    uint8_t r, g, b;
};

class PixelPlacement : public VideoModeTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(PixelPlacement, APixelCoversTwoScreenColumnsOnItsThreeScanlines) {
    const PixelCase c = GetParam();
    InMode([&] {
        uint8_t* pixel = &surfaces::RgbBuffer[c.row * surfaces::RgbRowBytes + c.column * 3];
        pixel[0] = c.r, pixel[1] = c.g, pixel[2] = c.b;
        PresentFrame();
        for (int sx : {2 * c.column, 2 * c.column + 1}) {
            EXPECT_EQ(ScreenByte(machine, Page0Base, 3 * c.row, sx), c.r);
            // Components stay within 0 to 63, so the OR acts as an addition: 5, 6, 7 in column 1
            // become 5, 70 and 135 at screen columns 2 and 3.
            EXPECT_EQ(ScreenByte(machine, Page0Base, 3 * c.row + 1, sx), c.g | 0x40);
            EXPECT_EQ(ScreenByte(machine, Page0Base, 3 * c.row + 2, sx), c.b | 0x80);
        }
        // Column 159 has no right neighbour, since x = 320 would read the next scanline, so 317 is
        // checked instead.
        const int neighbour = c.column == 159 ? 2 * c.column - 1 : 2 * c.column + 2;
        EXPECT_EQ(ScreenByte(machine, Page0Base, 3 * c.row, neighbour), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Columns, PixelPlacement,
                         ::testing::Values(PixelCase{0, 0, 63, 0, 0}, PixelCase{1, 0, 5, 6, 7},
                                           PixelCase{159, 10, 63, 63, 63}, PixelCase{80, 132, 1, 2, 3},
                                           PixelCase{2, 1, 33, 44, 55}));

TEST_F(VideoModeTest, PresentationsAlternatePagesAndNeverTouchScanline399) {
    InMode([&] {
        std::memset(surfaces::RgbBuffer, 63, sizeof surfaces::RgbBuffer);
        PresentFrame();
        // DisplayStart is the page just presented, while PageIndex already names the other one.
        EXPECT_EQ(DisplayStart, Page0Base);
        EXPECT_EQ(PageIndex, 1);
        PresentFrame();
        EXPECT_EQ(DisplayStart, Page1Base);
        EXPECT_EQ(PageIndex, 0);
        for (uint16_t base : {Page0Base, Page1Base}) {
            EXPECT_EQ(ScreenByte(machine, base, 398, 5), 63 | 0x80);
            // 133 rows of three scanlines fill 0 to 398, which leaves this one over.
            for (int x = 0; x < 320; ++x) ASSERT_EQ(ScreenByte(machine, base, 399, x), 0) << x;
        }
    });
}

}  // namespace
}  // namespace display
