/*
 * Steps the palette fader one frame at a time and reads the outcome from the emulated DAC. A test
 * sets the globals Brightness and FadeStep, and each PerFrameRoutine call moves the first by the
 * second until 0 or 16384 is reached, where the step becomes 0. Colours are already full at 4096,
 * so the range above it acts as a hold. The same routine drives the music's row clock when there
 * is no sound, which two tests cover.
 */
#include "display/palette_fader.h"

#include <gtest/gtest.h>

#include "assets/palettes/palettes.h"
#include "music/music_call.h"
#include "music/no_sound_row_clock.h"
#include "music/player_state.h"
#include "pc/machine.h"

namespace display {
namespace {

class PaletteFaderTest : public ::testing::Test {
protected:
    template <typename F>
    void Run(F&& body) {
        machine.Run([&] {
            BuildSaturationTable();
            body();
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) PerFrameRoutine();
    }
    uint8_t Dac(int colour, int component) { return machine.vga().dac()[colour * 3 + component]; }
    pc::Machine machine;
};

TEST_F(PaletteFaderTest, AFadeInReachesFullBrightnessAfter256FramesAndStopsAfter1024) {
    Run([&] {
        FadeStep = 16;
        Frames(255);
        // 255 steps of 16 give 4080, just short of 4096.
        EXPECT_LT(Dac(63, 0), 63);
        Frames(1);
        EXPECT_EQ(Brightness, 4096);
        // 576 bytes are 192 colours of three components each.
        for (int i = 0; i < 576; ++i) ASSERT_EQ(machine.vga().dac()[i], assets::SourcePalette[i]) << i;
        // After 1023 frames the brightness is 16368, so one more step reaches the end.
        Frames(767);
        EXPECT_EQ(FadeStep, 16);
        Frames(1);
        EXPECT_EQ(Brightness, 16384);
        EXPECT_EQ(FadeStep, 0);
    });
}

TEST_F(PaletteFaderTest, AFadeOutFromTheHoldIsInvisibleFor175FramesAndBlackOnThe235th) {
    Run([&] {
        Brightness = 16384;
        FadeStep = -70;
        // 16384 - 175 x 70 is 4134, still at or above 4096; the next frame gives 4064 and the
        // first visible dimming.
        Frames(175);
        EXPECT_EQ(Dac(63, 0), 63);
        Frames(1);
        EXPECT_LT(Dac(63, 0), 63);
        // These make 234 frames and leave a brightness of 4. Another full step would give -66, so
        // the last one must stop at 0.
        Frames(58);
        EXPECT_GT(Brightness, 0);
        Frames(1);
        EXPECT_EQ(Brightness, 0);
        EXPECT_EQ(FadeStep, 0);
        for (int i = 0; i < 576; ++i) ASSERT_EQ(machine.vga().dac()[i], 0) << i;
    });
}

TEST_F(PaletteFaderTest, BrightnessOneWithStepMinusOneIsBlackOnTheNextFrame) {
    Run([&] {
        FadeStep = 16;
        // 300 x 16 is 4800, so the palette is at full brightness before it is cut to black.
        Frames(300);
        Brightness = 1;
        FadeStep = -1;
        Frames(1);
        EXPECT_EQ(Brightness, 0);
        EXPECT_EQ(FadeStep, 0);
        for (uint8_t v : BrightnessRamp) EXPECT_EQ(v, 0);
        for (int i = 0; i < 576; ++i) ASSERT_EQ(machine.vga().dac()[i], 0) << i;
    });
}

TEST_F(PaletteFaderTest, HalfBrightnessHalvesTheRamp) {
    Run([&] {
        // The frame's step brings this to 2048, half of 4096. Level 63 becomes 31.5 and level 1
        // becomes 0.5, both rounded down.
        Brightness = 2048 - 16;
        FadeStep = 16;
        Frames(1);
        EXPECT_EQ(BrightnessRamp[63], 31);
        EXPECT_EQ(BrightnessRamp[1], 0) << "the lowest level stays dark below full brightness";
        EXPECT_EQ(Dac(63, 0), 31);
    });
}

TEST_F(PaletteFaderTest, AnIdleFaderWritesNothing) {
    std::vector<uint16_t> ports;
    // Records reads as well as writes, and is set before Run so that building the table is covered
    // too.
    machine.SetPortObserver([&](const pc::PortAccess& a) { ports.push_back(a.port); });
    Run([&] { Frames(10); });
    EXPECT_TRUE(ports.empty());
}

TEST_F(PaletteFaderTest, WithoutSoundTheRowClockAdvancesEveryFifthFrame) {
    Run([&] {
        music::MusicDisabled = true;
        // 639 is 127 x 5 + 4, one frame short of the next row.
        Frames(639);
        EXPECT_EQ(music::RowCounter, 127);
        Frames(1);
        EXPECT_EQ(music::RowCounter, 128);
    });
}

TEST_F(PaletteFaderTest, WithASoundDeviceTheRowClockIsStill) {
    Run([&] {
        Frames(100);
        // A clock driven by frames would stand at 20 here.
        EXPECT_EQ(music::RowCounter, 0);
        EXPECT_EQ(music::RowClockDivider, 0);
    });
}

TEST(SaturationTable, CountsUpTo62AndHolds63) {
    pc::Machine m;
    m.Run([] {
        BuildSaturationTable();
        EXPECT_EQ(SaturationTable[0], 0);
        EXPECT_EQ(SaturationTable[62], 62);
        EXPECT_EQ(SaturationTable[63], 63);
        EXPECT_EQ(SaturationTable[255], 63);
    });
}

}  // namespace
}  // namespace display
