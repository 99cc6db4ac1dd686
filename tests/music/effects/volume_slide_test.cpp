/*
 * Checks the volume slides of D, K and L on channel 0, call by call, through Trace. Its adjusting
 * function changes nothing here: it notes the volume right after the row has started, which tells
 * slides that act at once from those that wait for call 2. The last two tests cover the remembered
 * parameter and the end of slides that act once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "music/channel_state.h"
#include "tests/music/music_fixture.h"
#include "tests/music/tick_runner.h"

namespace music_test {
namespace {

using music::ChannelState;

class VolumeSlideTest : public EffectTest {};

int Volume0() { return ChannelState.Volume[0]; }

struct SlideCase {
    const char* name;
    Cell cell;  // a note of instrument 1 (volume 40) or a volume column, with the slide
    uint8_t speed;
    int afterTickZero;
    std::vector<int> afterCalls;
};

// With one nibble 0 the slide repeats: D04 gives 40, 36, 32. With both set it acts once, on call
// 2: a high nibble of F goes down by the low one, other values go up by the high one, so D23 adds
// 2. D0F also acts at the row's start: 25, then 10, then 0 instead of -5.
TEST_F(VolumeSlideTest, SlidesByTheirParameter) {
    const SlideCase cases[] = {
        {"D0F at once and on each call", On(0).Note(0x40, 1).Command('D', 0x0F), 3, 25, {25, 10, 0}},
        {"D04 down on calls 2..s", On(0).Note(0x40, 1).Command('D', 0x04), 3, 40, {40, 36, 32}},
        {"DF2 fine down once", On(0).Note(0x40, 1).Command('D', 0xF2), 3, 40, {40, 38, 38}},
        {"D1F fine up once", On(0).Note(0x40, 1).Command('D', 0x1F), 3, 40, {40, 41, 41}},
        {"D23 fine up once", On(0).Note(0x40, 1).Command('D', 0x23), 3, 40, {40, 42, 42}},
        {"D10 up to 64", On(0).Volume(60).Command('D', 0x10), 6, 60, {60, 61, 62, 63, 64, 64}},
        {"DF0 up by 15 on each call", On(0).Note(0x40, 1).Command('D', 0xF0), 3, 40, {40, 55, 64}},
        {"DFF fine down by 15 once", On(0).Volume(10).Command('D', 0xFF), 3, 10, {10, 0, 0}},
        {"K slides like D", On(0).Note(0x40, 1).Command('K', 0x02), 3, 40, {40, 38, 36}},
        {"L slides like D", On(0).Note(0x40, 1).Command('L', 0x20), 3, 40, {40, 42, 44}},
        {"L0F at once too", On(0).Note(0x40, 1).Command('L', 0x0F), 2, 25, {25, 10}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        int afterTickZero = -1;
        const std::vector<int> volumes =
            Trace({{c.cell}, c.speed, [&] { afterTickZero = Volume0(); }, Volume0, c.speed});
        EXPECT_EQ(afterTickZero, c.afterTickZero);
        EXPECT_EQ(volumes, c.afterCalls);
    }
}

TEST_F(VolumeSlideTest, D00SlidesByTheRememberedParameter) {
    Pattern pattern;
    pattern.At(0, On(0).Note(0x40, 1).Command('D', 0x04)).At(2, On(0).Command('E', 0x11)).At(3, On(0).Command('D', 0));
    LoadAndStart(SimpleModule(pattern, 2));
    // Had E11 replaced the remembered 0x04, D00 would slide up by 1 to 37 instead of down to 32.
    music_test::RunTicks(6);  // rows 0..2; E's info does not touch the slide memory
    EXPECT_EQ(Volume0(), 36);
    EXPECT_EQ(AfterEachTick(2, Volume0), (std::vector<int>{36, 32}));
}

TEST_F(VolumeSlideTest, OnceOnlySlidesEndTheEffect) {
    Trace({{On(0).Note(0x40, 1).Command('D', 0xF2)}, 4, nullptr, Volume0, 2});
    // Two calls of four are still inside the row, so it is the slide that cleared the effect,
    // which keeps later calls from repeating it.
    EXPECT_EQ(ChannelState.Effect[0], 0);
}

}  // namespace
}  // namespace music_test
