/*
 * Checks how pitch commands move a channel's period, or only the period that sounds, call by call.
 * A case gives one cell to Trace, which starts the row, runs an adjusting function that overwrites
 * what the cell left in channel 0, and then collects a value after each call. Slides and
 * portamento are read from Period itself; vibrato and arpeggio leave Period alone and are read
 * from the voice recorder. Tests that need several rows build a pattern and run the ticks
 * themselves. Channel 1 serves as scratch space for working out an expected mixer step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "music/channel_state.h"
#include "music/pitch.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "tests/music/music_fixture.h"
#include "tests/music/tick_runner.h"
#include "tests/music/voice_recorder.h"

namespace music_test {
namespace {

using music::ChannelState;

class PitchEffectTest : public EffectTest {};

int Period0() { return ChannelState.Period[0]; }

// The pitch state to force on channel 0 once the row has started. The period and target are
// written in any case, so a target left out becomes 0; the other two are written only when not
// negative.
struct ChannelPitch {
    int period;
    int target = 0;
    int portaSpeed = -1;   // -1: as the cell left it
    int effectParam = -1;  // -1: as the cell left it
};

void SetPitch(const ChannelPitch& pitch) {
    ChannelState.Period[0] = static_cast<uint16_t>(pitch.period);
    ChannelState.TargetPeriod[0] = static_cast<uint16_t>(pitch.target);
    if (pitch.portaSpeed >= 0) ChannelState.PortaSpeed[0] = static_cast<uint8_t>(pitch.portaSpeed);
    if (pitch.effectParam >= 0) ChannelState.EffectParam[0] = static_cast<uint8_t>(pitch.effectParam);
}

struct PeriodCase {
    const char* name;
    Cell cell;
    ChannelPitch before;
    std::vector<int> periods;  // after calls 1..3 at speed 3
};

// E and F move by four times their parameter on calls 2 and 3: E03 gives 1712, 1724, 1736. A high
// nibble of F does this once with the low nibble, and E does it once without the factor of four. G
// moves from call 1 on, so G08 is at 1680 after the first call. In the clamping cases the sum
// leaves 16 bits, as in 65500 + 255 x 4 = 66520, or falls below 0, as in 100 - 64 x 4.
TEST_F(PitchEffectTest, SlidesAndPortamentoMovePeriod) {
    const PeriodCase cases[] = {
        {"E03", On(0).Command('E', 0x03), {1712}, {1712, 1724, 1736}},
        {"EF2 fine, once", On(0).Command('E', 0xF2), {1712}, {1712, 1720, 1720}},
        {"EE2 extra fine, once", On(0).Command('E', 0xE2), {1712}, {1712, 1714, 1714}},
        {"E held at 65535", On(0).Command('E', 0x80), {65000}, {65000, 65512, 65535}},
        {"E00 slides by the last info", On(0).Command('E', 0x00), {1712, 0, -1, 0x02}, {1712, 1720, 1728}},
        {"F03", On(0).Command('F', 0x03), {1712}, {1712, 1700, 1688}},
        {"FF2 fine, once", On(0).Command('F', 0xF2), {1712}, {1712, 1704, 1704}},
        {"FE2 extra fine, once", On(0).Command('F', 0xE2), {1712}, {1712, 1710, 1710}},
        {"F below 0 gives 1", On(0).Command('F', 0x40), {100}, {100, 1, 1}},
        {"F to exactly 0 gives 0, then 1", On(0).Command('F', 0x02), {8}, {8, 0, 1}},
        {"G down to the target", On(0).Command('G', 0x08), {1712, 1616}, {1680, 1648, 1616}},
        {"G up to the target", On(0).Command('G', 0x08), {1616, 1712}, {1648, 1680, 1712}},
        {"G stops at the target", On(0).Command('G', 0x20), {1712, 1616}, {1616, 1616, 1616}},
        {"G00 uses the remembered speed", On(0).Command('G', 0x00), {1712, 1616, 8}, {1680, 1648, 1616}},
        {"G past 65535 stops at the target", On(0).Command('G', 0xFF), {65500, 65535}, {65535, 65535, 65535}},
        {"G below 0 stops at the target", On(0).Command('G', 0x08), {10, 0}, {0, 0, 0}},
        {"L moves from call 2", On(0).Command('L', 0x00), {1712, 1616, 8}, {1712, 1680, 1648}},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share channel 0 of the global state, so the fixture is set up again before
        // each one.
        SetUp();
        EXPECT_EQ(Trace({{c.cell}, 3, [&] { SetPitch(c.before); }, Period0, 3}), c.periods);
    }
}

// The adjusting function sets Period but not Step, so the step can only be right if the slide
// worked it out anew. F03 slides once in two calls, to 1700, and PeriodToStep puts the step for
// that period into channel 1 for comparison.
TEST_F(PitchEffectTest, SlidesChangeTheMixerStep) {
    Trace({{On(0).Command('F', 0x03)}, 3, [] { SetPitch({1712}); }, Period0, 2});
    const uint32_t slid = ChannelState.Step[0];
    music::PeriodToStep(1, 1700);
    EXPECT_EQ(slid, ChannelState.Step[1]);
}

// The sounding periods are what the card is told; Period stays.
struct VibratoCase {
    const char* name;
    Cell cell;
    uint8_t speed;
    int vibratoParam;  // -1: as the cell left it
    int vibratoPosition;
    std::vector<int> sounded;    // the row's vibrato steps, then the return to Period at the next row
    std::vector<int> positions;  // after each call
};

// The high nibble moves the position and the low nibble sets the depth: H41 goes on by 4 a call
// from call 2, while H0F stays at 48 and sounds the same 1592 twice. The last call of a row also
// starts the next one, whose empty cell resets the position, so the last position is 0 and the
// last period sent is 1712. Rounding down shows at H01 from position 33: 1711, where rounding
// towards zero would leave 1712.
TEST_F(PitchEffectTest, VibratoSoundsAroundPeriod) {
    const VibratoCase cases[] = {
        {"H41 from position 0",
         On(0).Command('H', 0x41),
         6,
         -1,
         0,
         {1715, 1717, 1719, 1719, 1719, 1712},
         {0, 4, 8, 12, 16, 0}},
        {"H0F at position 48", On(0).Command('H', 0x0F), 3, -1, 48, {1592, 1592, 1712}, {48, 48, 0}},
        {"negative steps round down", On(0).Command('H', 0x01), 2, -1, 33, {1711, 1712}, {33, 0}},
        {"K vibrates from call 2", On(0).Command('K', 0x00), 3, 0x41, 0, {1715, 1717, 1712}, {0, 4, 0}},
    };
    for (const VibratoCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Runs after the row has started, so the recorder holds only what the counted calls send.
        const auto adjust = [&] {
            SetPitch({1712, 1712});
            if (c.vibratoParam >= 0) ChannelState.VibratoParam[0] = static_cast<uint8_t>(c.vibratoParam);
            ChannelState.VibratoPosition[0] = static_cast<uint8_t>(c.vibratoPosition);
            InstallVoiceRecorder();
        };
        const auto position = [] { return int{ChannelState.VibratoPosition[0]}; };
        EXPECT_EQ(Trace({{c.cell}, c.speed, adjust, position, c.speed}), c.positions);
        EXPECT_EQ(SentPeriods(0), c.sounded);
        EXPECT_EQ(ChannelState.Period[0], 1712);
    }
}

// Arpeggio sounds from call 1, one step earlier than vibrato, and goes round high nibble, low
// nibble, plain period. The products are cut to whole numbers: 1712 x 55109 / 65536 is 1439.6 and
// sounds as 1439. J01 at speed 2 sends just two periods, so here the change of row sends none of
// its own.
TEST_F(PitchEffectTest, ArpeggioSoundsTheRatiosOfItsNibbles) {
    struct Case {
        const char* name;
        uint8_t info;
        uint8_t speed;
        std::vector<int> sounded;
    };
    const Case cases[] = {
        // 3 and 7 semitones up: 1712 x 55109 / 65536 and 1712 x 43740 / 65536.
        {"J37", 0x37, 6, {1439, 1142, 1712, 1439, 1142, 1712}},
        {"J01: a zero nibble lowers the period by one", 0x01, 2, {1711, 1615}},
        {"J00 uses the last info", 0x00, 3, {1615, 1439, 1712}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto adjust = [&] {
            // J00 has no parameter of its own, so 0x13 is planted as the last info: 1 semitone up
            // gives 1615, 3 give 1439.
            SetPitch({1712, 1712, -1, c.info == 0 ? 0x13 : -1});
            InstallVoiceRecorder();
        };
        Trace({{On(0).Command('J', c.info)}, c.speed, adjust, Period0, c.speed});
        EXPECT_EQ(SentPeriods(0), c.sounded);
        EXPECT_EQ(ChannelState.Period[0], 1712);
    }
}

// A nibble of 0 keeps the remembered one: 0x41 with 0x08 gives 0x48, and with 0x30 gives 0x31.
TEST_F(PitchEffectTest, VibratoMergesItsParameterByNibbles) {
    struct Case {
        uint8_t remembered;
        uint8_t info;
        uint8_t merged;
    };
    const Case cases[] = {{0x41, 0x08, 0x48}, {0x41, 0x30, 0x31}, {0x41, 0x52, 0x52}, {0x41, 0x00, 0x41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.info});
        SetUp();
        Pattern pattern;
        // The command stands in row 1 so that the remembered parameter can be planted after row 0
        // has started; at speed 1 a single tick reaches it.
        pattern.At(1, On(0).Command('H', c.info));
        LoadAndStart(SimpleModule(pattern, 1));
        ChannelState.VibratoParam[0] = c.remembered;
        music::Tick();
        EXPECT_EQ(ChannelState.VibratoParam[0], c.merged);
        EXPECT_TRUE(ChannelState.VibratoFlags[0] & music::VibratoThisRow);
    }
}

TEST_F(PitchEffectTest, VibratoKeepsItsPositionAcrossRowsAndEndsInARowWithoutIt) {
    Pattern pattern;
    pattern.At(0, On(0).Note(0x40, 1).Command('H', 0x41)).At(1, On(0).Note(0x41, 1).Command('H', 0x00));
    LoadAndStart(SimpleModule(pattern, 3));
    music::MixRate = 20000;
    music_test::RunTicks(3);
    EXPECT_EQ(ChannelState.VibratoPosition[0], 8);  // calls 2 and 3; a new note does not reset it
    music_test::RunTicks(3);                        // calls 2 and 3 of row 1, then row 2 without H
    EXPECT_EQ(ChannelState.VibratoPosition[0], 0);
    EXPECT_EQ(ChannelState.VibratoFlags[0], 0);
    // Row 1's note has period 1616. Equal steps show that the channel is back at that period and
    // not left at the last vibrato step.
    const uint32_t step = ChannelState.Step[0];
    music::PeriodToStep(1, 1616);
    EXPECT_EQ(step, ChannelState.Step[1]);
}

TEST_F(PitchEffectTest, ArpeggioStartsEachRowAtStepOne) {
    Pattern pattern;
    pattern.At(0, On(0).Command('J', 0x37)).At(1, On(0).Command('J', 0x37));
    LoadAndStart(SimpleModule(pattern, 2));
    // The cells hold no note, so the period has to be set by hand.
    ChannelState.Period[0] = 1712;
    InstallVoiceRecorder();
    music_test::RunTicks(4);
    // Two calls a row cut the round of three short. Without the restart the third call would sound
    // 1712.
    EXPECT_EQ(SentPeriods(0), (std::vector<int>{1439, 1142, 1439, 1142}));
}

}  // namespace
}  // namespace music_test
