/*
 * Checks the commands that act on the sample itself: offset, retrigger, note cut and note delay.
 * Most cases put one cell through Trace, whose adjusting function runs after the row has started
 * and before the first counted call, and can thus either plant a state or look at what the row
 * left. The remaining tests start the sequencer directly, to see the row's own effect or a
 * countdown that goes on into the next row. All of them read channel 0 of the global ChannelState.
 */
#include <gtest/gtest.h>

#include <vector>

#include "music/channel_state.h"
#include "music/sequencer.h"
#include "tests/music/music_fixture.h"
#include "tests/music/tick_runner.h"

namespace music_test {
namespace {

using music::ChannelState;

class SampleEffectTest : public EffectTest {};

int Volume0() { return ChannelState.Volume[0]; }
int Playing0() { return ChannelState.Playing[0]; }
int Position0() { return ChannelState.Position[0]; }

// The parameter is the high byte of the position: 0x20 gives 32 x 256 = 8192. StartSequencer
// already plays row 0, so the state must be planted between Load and the start, and no tick is
// needed.
TEST_F(SampleEffectTest, SampleOffsetMovesThePositionAtOnce) {
    struct Case {
        Cell cell;
        int position;
    };
    const Case cases[] = {
        {On(0).Note(0x40, 1).Command('O', 0x20), 8192},
        {On(0).Note(0x40, 1).Command('O', 0x00), 0},
        {On(0).Command('O', 0xFF), 65280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        SetUp();
        Pattern pattern;
        pattern.At(0, c.cell);
        Load(SimpleModule(pattern));
        ChannelState.Position[0] = 300;
        ChannelState.PositionFraction[0] = 0x1234;
        music::StartSequencer();
        EXPECT_EQ(Position0(), c.position);
        // Only a note clears the fraction; an offset alone leaves it as it was.
        EXPECT_EQ(ChannelState.PositionFraction[0], c.cell.hasNote ? 0 : 0x1234);
    }
}

struct RetriggerCase {
    const char* name;
    uint8_t info;
    uint8_t speed;
    int volume;
    std::vector<int> volumes;    // after each call
    std::vector<int> positions;  // 0 where the sample was restarted
};

// The low nibble is the interval in calls and the high nibble the volume change: Q32 takes 4 off
// on calls 2, 4 and 6. QF1 acts on each call, 20, 40, then 80 held at 64.
TEST_F(SampleEffectTest, RetriggerRestartsTheSampleEveryIntervalAndChangesTheVolume) {
    const RetriggerCase cases[] = {
        {"Q32", 0x32, 6, 40, {40, 36, 36, 32, 32, 28}, {700, 0, 700, 0, 700, 0}},
        {"QF1 doubles up to 64", 0xF1, 3, 20, {40, 64, 64}, {0, 0, 0}},
        {"Q83 keeps the volume", 0x83, 6, 40, {40, 40, 40, 40, 40, 40}, {700, 700, 0, 700, 700, 0}},
        {"Q00 waits 255 calls", 0x00, 6, 40, {40, 40, 40, 40, 40, 40}, {700, 700, 700, 700, 700, 700}},
    };
    for (const RetriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<int> positions;
        const auto adjust = [&] {
            ChannelState.Volume[0] = static_cast<uint8_t>(c.volume);
            ChannelState.Position[0] = 700;
            ChannelState.Playing[0] = 0;
        };
        // Puts the position back to 700 after each look, so that a 0 at the next look can only
        // come from a restart in that call.
        const auto volumeAndReset = [&] {
            positions.push_back(Position0());
            ChannelState.Position[0] = 700;
            return Volume0();
        };
        EXPECT_EQ(Trace({{On(0).Command('Q', c.info)}, c.speed, adjust, volumeAndReset, c.speed}), c.volumes);
        EXPECT_EQ(positions, c.positions);
        // The adjusting function cleared Playing, so a 1 shows that a restart set it; Q00 restarts
        // nothing in six calls.
        EXPECT_EQ(Playing0(), c.info == 0 ? 0 : 1);
    }
}

TEST_F(SampleEffectTest, RetriggerVolumeCodes) {
    struct Case {
        int code;
        int volume;
        int after;
    };
    const Case cases[] = {
        {0, 40, 40},  {1, 40, 39},  {2, 40, 38},  {3, 40, 36},  {4, 40, 32},  {5, 40, 24},  {5, 10, 0},
        {6, 40, 26},  {7, 40, 20},  {8, 40, 40},  {9, 40, 41},  {10, 40, 42}, {11, 40, 44}, {12, 40, 48},
        {13, 40, 56}, {13, 60, 64}, {14, 40, 60}, {14, 50, 64}, {15, 40, 64}, {15, 20, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.volume);
        SetUp();
        // An interval of 1 makes the very first call retrigger, so one call shows the code's
        // effect. Results stay within 0 to 64: code 5 takes 10 to 0, and code 14 takes 50 to 75,
        // held at 64.
        const auto info = static_cast<uint8_t>(c.code << 4 | 1);
        const auto adjust = [&] { ChannelState.Volume[0] = static_cast<uint8_t>(c.volume); };
        EXPECT_EQ(Trace({{On(0).Command('Q', info)}, 2, adjust, Volume0, 1}), std::vector<int>{c.after});
    }
}

TEST_F(SampleEffectTest, RetriggerCountdownCarriesIntoTheNextRow) {
    Pattern pattern;
    pattern.At(0, On(0).Command('Q', 0x04)).At(1, On(0).Command('Q', 0x00));
    LoadAndStart(SimpleModule(pattern, 3));
    music_test::RunTicks(3);  // 4 -> 1 over row 0; row 1's Q00 sets 0 at tick 0
    EXPECT_EQ(ChannelState.RetriggerCountdown[0], 0);
    music::Tick();
    // The countdown goes from 0 round to 255 instead of triggering at 0.
    EXPECT_EQ(ChannelState.RetriggerCountdown[0], 255);
}

struct NoteTimingCase {
    const char* name;
    uint8_t info;
    uint8_t speed;
    int afterTickZero;
    std::vector<int> playing;  // after each call
};

// A cut note sounds from the row's start, a delayed one does not, even with SD0, which waits for
// call 1. SC0 and SC1 both cut on call 1.
TEST_F(SampleEffectTest, NoteCutAndDelayCountCallsOfTheRow) {
    const NoteTimingCase cases[] = {
        {"SC2 cuts on call 2", 0xC2, 4, 1, {1, 0, 0, 0}},  {"SC0 cuts on call 1", 0xC0, 4, 1, {0, 0, 0, 0}},
        {"SC1 cuts on call 1", 0xC1, 4, 1, {0, 0, 0, 0}},  {"SD3 sounds from call 3", 0xD3, 4, 0, {0, 0, 1, 1}},
        {"SD0 sounds from call 1", 0xD0, 3, 0, {1, 1, 1}}, {"SD5 at speed 3 never sounds", 0xD5, 3, 0, {0, 0, 0}},
    };
    for (const NoteTimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Starts at -1, which neither expected value matches, so the check fails if the adjusting
        // function never ran.
        int afterTickZero = -1;
        const Cell cell = On(0).Note(0x40, 1).Command('S', c.info);
        EXPECT_EQ(Trace({{cell}, c.speed, [&] { afterTickZero = Playing0(); }, Playing0, c.speed}), c.playing);
        EXPECT_EQ(afterTickZero, c.afterTickZero);
    }
    // Goes on from the state of the last case, so SD5 has to stay at the end of the table.
    music_test::RunTicks(6);  // SD5's note stays held back in the rows after
    EXPECT_EQ(Playing0(), 0);
}

// The row stores the instrument, counted from 0, and the period, volume and position at once; only
// the voice flags stay 0.
TEST_F(SampleEffectTest, NoteDelayHoldsBackTheVoiceButNotTheNote) {
    Pattern pattern;
    pattern.At(0, On(0).Note(0x40, 2).Volume(30).Command('S', 0xD2));
    Load(SimpleModule(pattern, 3));
    ChannelState.Position[0] = 300;
    music::StartSequencer();
    EXPECT_EQ(ChannelState.VoiceFlags[0], 0);
    EXPECT_EQ(ChannelState.Period[0], 856);
    EXPECT_EQ(ChannelState.Instrument[0], 1);
    EXPECT_EQ(ChannelState.Volume[0], 30);
    EXPECT_EQ(Position0(), 0);
}

TEST_F(SampleEffectTest, CountdownsLeftInTheMemoryGoOnWithS00) {
    Pattern pattern;
    pattern.At(0, On(0).Note(0x40, 1).Command('S', 0xC3)).At(1, On(0).Command('S', 0x00));
    LoadAndStart(SimpleModule(pattern, 2));
    music_test::RunTicks(2);  // SC3 counts to C1 and the row ends
    EXPECT_EQ(ChannelState.EffectParam[0], 0xC1);
    EXPECT_EQ(Playing0(), 1);
    // The countdown lives in the low nibble of EffectParam. S00 takes up the C1 left there, which
    // cuts on the first call.
    music::Tick();
    EXPECT_EQ(Playing0(), 0);
}

}  // namespace
}  // namespace music_test
