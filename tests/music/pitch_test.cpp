/*
 * Checks the two conversions behind a note's pitch, from note byte to period and from period to
 * the mixer's step, and where the results go. The expected numbers are exact, so they also fix
 * where the integer arithmetic rounds, truncates and saturates. Tests that look at steps set
 * MixRate first, because the step depends on it.
 */
#include <gtest/gtest.h>

#include "music/channel_state.h"
#include "music/pitch.h"
#include "music/player_state.h"
#include "tests/music/music_fixture.h"
#include "tests/music/voice_recorder.h"

namespace music_test {
namespace {

using music::ChannelState;

class PitchTest : public MusicTest {};

TEST_F(PitchTest, NotePeriods) {
    struct Case {
        uint8_t note;
        uint16_t c2Speed;
        int period;
    };
    // Note 0x5B is B, 907, in octave 5: 907 * 16 * 8363 / 32 is 3792620.5, rounded up to 3792621,
    // and dividing by 2191 gives exactly 1731. Without the rounding the result would be 1730. The
    // division itself truncates: note 0x00 at 4000 is 57269.8 and gives 57269.
    const Case cases[] = {
        {0x40, 8363, 1712},
        {0x4B, 8363, 907},
        {0x31, 8363, 3232},
        {0x7B, 8363, 113},
        {0x00, 8363, 27392},
        {0x40, 16726, 856},
        {0xF0, 8363, 0},
        {0x5B, 2191, 1731},  // the octave shift rounds half up
        // Beyond 16 bits, or no C2 speed at all: the longest period.
        {0x00, 4000, 57269},
        {0x00, 3000, 65535},
        {0x40, 0, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.note} << std::dec << " at " << c.c2Speed);
        // The C2 speed is found through the channel's instrument; 3 and 7 differ so that mixing up
        // the two indices would show.
        ChannelState.Instrument[3] = 7;
        music::InstrumentC2Speed[7] = c.c2Speed;
        music::NoteToPeriod(3, c.note);
        EXPECT_EQ(ChannelState.TargetPeriod[3], c.period);
        EXPECT_EQ(ChannelState.Period[3], c.period);
    }
}

TEST_F(PitchTest, StepsForPeriodsAtTheMixRate) {
    struct Case {
        uint16_t period;
        uint16_t mixRate;
        uint32_t step;
    };
    // Period 1712 gives 14317056 / 1712 = 8362 Hz, truncated, and 8362 * 65536 / 20000 gives
    // 27400. Period 218 would give 65674 Hz, which exceeds 16 bits, so half of it is used: 32837 *
    // 65536 / 22222 = 96841, doubled to 193682. Period 0 gives step 0 instead of a division by
    // zero.
    const Case cases[] = {
        {1712, 20000, 27400}, {907, 10000, 103448}, {219, 22222, 192797},  // no scaling
        {218, 22222, 193682}, {100, 20000, 469132}, {1, 20000, 46914048},  // scaled by 2, 4 and 256
        {65535, 20000, 714},  {0, 20000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        music::MixRate = c.mixRate;
        music::PeriodToStep(5, c.period);
        EXPECT_EQ(ChannelState.Step[5], c.step);
    }
}

TEST_F(PitchTest, NoteToPeriodSetsPitchUnlessTheCellIsAPortamento) {
    ChannelState.Period[0] = 500;
    music::MixRate = 20000;
    music::PlayerFlags = music::PortamentoCell;
    music::NoteToPeriod(0, 0x40);
    EXPECT_EQ(ChannelState.TargetPeriod[0], 1712);
    // Only the target moves; the current period and the step wait for the slide.
    EXPECT_EQ(ChannelState.Period[0], 500);
    EXPECT_EQ(ChannelState.Step[0], 0u);
    music::PlayerFlags = 0;
    music::NoteToPeriod(0, 0x40);
    EXPECT_EQ(ChannelState.Period[0], 1712);
    EXPECT_EQ(ChannelState.Step[0], 27400u);
    music::NoteToPeriod(0, 0x4D);  // no such semitone: nothing changes
    EXPECT_EQ(ChannelState.TargetPeriod[0], 1712);
}

TEST_F(PitchTest, ApplyPitchGoesToTheCardWhenItPlaysTheVoices) {
    music::MixRate = 20000;
    ChannelState.Period[2] = 1000;
    music::ApplyPitch(2, 1712);
    EXPECT_EQ(ChannelState.Step[2], 27400u);
    InstallVoiceRecorder();
    music::ApplyPitch(2, 907);
    EXPECT_EQ(RecordedVoiceCalls(), std::vector<std::string>{"SetFrequency 2 907"});
    // Still the step from the first call, since the second went to the card alone. The period of
    // 1000 survives both calls, so ApplyPitch sounds a pitch without storing it.
    EXPECT_EQ(ChannelState.Step[2], 27400u);
    EXPECT_EQ(ChannelState.Period[2], 1000);
}

}  // namespace
}  // namespace music_test
