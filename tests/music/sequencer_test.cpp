/*
 * Builds small modules in code, runs them through the sequencer and checks which rows play, how
 * many ticks each takes and what state is left behind. Tests about song order compare a row log
 * with lists of expected positions, while tests about timing step the player tick by tick and read
 * its globals. StartSequencer itself reads the first row, so RowCounter is already 1 before the
 * first tick, and anything that row depends on must be set beforehand. NextOrder and Row name the
 * row to be read next, not the one playing. Tests with a table of cases call SetUp again for each
 * case, because the player state is global.
 */
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "music/channel_state.h"
#include "music/module/module_loader.h"
#include "music/module/order_list.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "tests/music/music_fixture.h"
#include "tests/music/row_log.h"
#include "tests/music/test_memory.h"
#include "tests/music/tick_runner.h"

namespace music_test {
namespace {

using music::ChannelState;
using Position = std::tuple<int, int, int>;  // order, pattern, row

class SequencerTest : public MusicTest {
protected:
    // Places the image at ModuleSegment before asking for the log, since SequencerRowLog is given
    // only the segment and the number of rows.
    std::vector<RowLogEntry> LogOf(const ModulePlan& plan, size_t rows) {
        const S3mImage image = BuildS3m(plan);
        PlaceModule(image.bytes, ModuleSegment);
        return SequencerRowLog(ModuleSegment, {rows});
    }
};

std::vector<Position> Positions(const std::vector<RowLogEntry>& log) {
    std::vector<Position> positions;
    for (const RowLogEntry& entry : log) positions.emplace_back(entry.order, entry.pattern, entry.row);
    return positions;
}

// Both ends are included, so first 0 and last 63 add a whole pattern of 64 rows.
void AppendRows(std::vector<Position>& positions, int order, int pattern, int first, int last) {
    for (int row = first; row <= last; ++row) positions.emplace_back(order, pattern, row);
}

// With the default speed of 1 each tick starts a row, so tick counts and row counts match. The
// patterns added by the resize are blank, and a test then puts commands only where it needs them.
ModulePlan EmptyPatterns(int count, std::vector<uint8_t> orders, uint8_t speed = 1) {
    ModulePlan plan = SimpleModule(Pattern{}, speed);
    plan.patterns.resize(static_cast<size_t>(count));
    plan.orders = std::move(orders);
    return plan;
}

TEST_F(SequencerTest, TicksAndRowsAtSpeedThreeTempo120) {
    Pattern pattern;
    pattern.At(0, On(0).Command('A', 3)).At(0, On(1).Command('T', 120));
    Load(SimpleModule(pattern));
    // Must come before StartSequencer, which reads the T command in row 0 and works out the tick
    // length from the mix rate: 120 * 2 / 5 = 48 ticks a second, and 20000 / 48 = 416 with the
    // fraction dropped.
    music::MixRate = 20000;
    music::StartSequencer();
    EXPECT_EQ(music::RowCounter, 1);
    EXPECT_EQ(music::SamplesPerTick, 416);
    EXPECT_EQ(music::SamplesLeftInTick, 416);
    EXPECT_EQ(music::TicksPerSecond, 48);
    const std::vector<int> rows = AfterEachTick(7, [] { return music::RowCounter; });
    // Row 1 is counted by the start, so at speed 3 the third tick starts the second row and the
    // sixth tick the third.
    EXPECT_EQ(rows, (std::vector<int>{1, 1, 2, 2, 2, 3, 3}));
}

TEST_F(SequencerTest, FirstTickPendingLastsUntilTheFirstTickOfTheRow) {
    LoadAndStart(SimpleModule(Pattern{}, 3));
    EXPECT_TRUE(music::PlayerFlags & music::FirstTickPending);
    const std::vector<int> pending =
        AfterEachTick(4, [] { return (music::PlayerFlags & music::FirstTickPending) ? 1 : 0; });
    // The start sets the flag and tick 1 clears it. Tick 3 ends the row and starts the next, which
    // sets it again until tick 4.
    EXPECT_EQ(pending, (std::vector<int>{0, 0, 1, 0}));
}

// The row-start hook sees every row the sequencer starts, a break's too,
// before the row is read: not yet counted, the position still the row's.
TEST_F(SequencerTest, RowStartHookSeesEachRowBeforeItIsRead) {
    using Seen = std::tuple<int, int, int>;  // RowCounter, NextOrder, Row
    // Static so that the hook's lambda can reach it without a capture. It outlives the test body,
    // hence the clear before use.
    static std::vector<Seen> seen;
    seen.clear();
    Pattern pattern;
    pattern.At(1, On(0).Command('C', 0));
    ModulePlan plan = SimpleModule(pattern, 2);
    plan.patterns.push_back(Pattern{});
    plan.orders = {0, 1, 0xFF};
    Load(plan);
    music::RowStartHook = [] { seen.emplace_back(music::RowCounter, music::NextOrder, music::Row); };
    music::StartSequencer();
    music_test::RunTicks(6);
    // The hook is a global, so it would go on recording in later tests if it stayed set.
    music::RowStartHook = nullptr;
    // At speed 2 rows start at the start call and on ticks 2, 4 and 6. The break in row 1 has
    // already moved NextOrder from 1 to 2 and Row back to 0 when the hook runs for the third row.
    EXPECT_EQ(seen, (std::vector<Seen>{{0, 1, 0}, {1, 1, 1}, {2, 2, 0}, {3, 2, 1}}));
}

// At speed 1 a single tick reaches the next row, and its pattern is blank, so nothing refills the
// fields after they are cleared. The loops go up to ChannelSlots rather than ChannelCount, so the
// clearing is not tied to the channels a module uses.
TEST_F(SequencerTest, NewRowClearsEffectAndArpeggioStepOfAllChannels) {
    LoadAndStart(SimpleModule(Pattern{}, 1));
    for (int channel = 0; channel < music::ChannelSlots; ++channel) {
        ChannelState.Effect[channel] = 26;  // no per-tick work
        ChannelState.ArpeggioStep[channel] = 2;
    }
    music::Tick();
    for (int channel = 0; channel < music::ChannelSlots; ++channel) {
        EXPECT_EQ(ChannelState.Effect[channel], 0);
        EXPECT_EQ(ChannelState.ArpeggioStep[channel], 0);
    }
}

TEST_F(SequencerTest, OrderListSkipsFEAndStartsAgainAtFF) {
    // Three patterns and one row: the extra row shows that 0xFE is skipped on the second pass too.
    // Pattern 2 stands behind 0xFF and must not appear.
    const std::vector<RowLogEntry> log = LogOf(EmptyPatterns(3, {1, 0xFE, 0, 0xFF, 2}), 64 * 3 + 1);
    std::vector<Position> expected;
    AppendRows(expected, 0, 1, 0, 63);
    AppendRows(expected, 2, 0, 0, 63);  // the last row before 0xFF is followed by the first pattern
    AppendRows(expected, 0, 1, 0, 63);
    AppendRows(expected, 2, 0, 0, 0);
    EXPECT_EQ(Positions(log), expected);
}

TEST_F(SequencerTest, BreaksAndJumpsStartTheNextPatternAtRowZero) {
    struct Case {
        const char* name;
        char command;
        uint8_t info;
        std::vector<uint8_t> orders;
        int nextOrder;  // the entry played after the break
        int nextPattern;
    };
    // The C info byte has no effect on the row: 0x32 still leads to row 0. B 5 lands on two 0xFE
    // entries and goes on to entry 7. Landing on 0xFF or beyond the list goes back to entry 0.
    const Case cases[] = {
        {"C00", 'C', 0x00, {0, 1, 0xFF}, 1, 1},
        {"C with an info byte", 'C', 0x32, {0, 1, 0xFF}, 1, 1},
        {"B over 0xFE", 'B', 5, {0, 1, 2, 3, 4, 0xFE, 0xFE, 9, 0xFF}, 7, 9},
        {"B onto 0xFF", 'B', 2, {0, 1, 0xFF, 3}, 0, 0},
        {"B past the list's end", 'B', 200, {0, 1, 0xFF}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ModulePlan plan = EmptyPatterns(10, c.orders);
        plan.patterns[0].At(5, On(0).Command(c.command, c.info));
        // Eight rows are the six up to and including the break in row 5, then two of the next
        // pattern, enough to show that it starts at row 0 and moves on.
        const std::vector<RowLogEntry> log = LogOf(plan, 8);
        std::vector<Position> expected;
        AppendRows(expected, 0, 0, 0, 5);
        AppendRows(expected, c.nextOrder, c.nextPattern, 0, 1);
        EXPECT_EQ(Positions(log), expected);
        // NextOrder is already one past the entry being played.
        EXPECT_EQ(music::NextOrder, c.nextOrder + 1);
    }
}

TEST_F(SequencerTest, PatternLoopPlaysItsRowsAgainAndCountsThem) {
    ModulePlan plan = EmptyPatterns(2, {0, 1, 0xFF});
    // SB0 marks row 16 and SB2 asks for two repeats, so rows 16 to 23 play three times. The two
    // commands sit in different channels, so the loop state has to be shared between channels. The
    // log is 24 + 8 + 48 rows of this pattern plus 2 of the next, 82 in all.
    plan.patterns[0].At(16, On(0).Command('S', 0xB0)).At(23, On(1).Command('S', 0xB2));
    const std::vector<RowLogEntry> log = LogOf(plan, 64 + 16 + 2);
    std::vector<Position> expected;
    AppendRows(expected, 0, 0, 0, 23);
    AppendRows(expected, 0, 0, 16, 23);
    AppendRows(expected, 0, 0, 16, 63);
    AppendRows(expected, 1, 1, 0, 1);
    EXPECT_EQ(Positions(log), expected);
    EXPECT_EQ(music::LoopFlags, 0);
}

// Looped rows raise RowCounter although Row goes back. After the start and 15 ticks it is 16, and
// the 24 ticks of the three passes bring it to 40, while Row is only 24, the row after the loop.
TEST_F(SequencerTest, RowCounterCountsEveryLoopedRow) {
    ModulePlan plan = EmptyPatterns(1, {0, 0xFF});
    plan.patterns[0].At(16, On(0).Command('S', 0xB0)).At(23, On(1).Command('S', 0xB2));
    LoadAndStart(plan);
    music_test::RunTicks(15);  // rows 1..15
    EXPECT_EQ(music::RowCounter, 16);
    music_test::RunTicks(24);  // three passes of rows 16..23
    EXPECT_EQ(music::RowCounter, 40);
    EXPECT_EQ(music::Row, 24);
}

// Row 4 holds both a loop end and a break, and the break decides where play goes. The loop end is
// still processed: the count of 3 is loaded and the flags stay set, as no later pass counts it
// down.
TEST_F(SequencerTest, LoopEndWithBreakMovesOnAndHasCounted) {
    ModulePlan plan = EmptyPatterns(2, {0, 1, 0xFF});
    plan.patterns[0].At(2, On(0).Command('S', 0xB0)).At(4, On(0).Command('S', 0xB3)).At(4, On(1).Command('C', 0));
    const std::vector<RowLogEntry> log = LogOf(plan, 7);
    std::vector<Position> expected;
    AppendRows(expected, 0, 0, 0, 4);
    AppendRows(expected, 1, 1, 0, 1);
    EXPECT_EQ(Positions(log), expected);
    EXPECT_EQ(music::LoopCount, 3);
    EXPECT_EQ(music::LoopFlags, music::LoopStartSet | music::LoopCounting);
}

TEST_F(SequencerTest, PatternDelayStretchesTheRow) {
    struct Case {
        const char* name;
        std::vector<uint8_t> delays;  // SE parameters, one channel each
        int ticks;
    };
    // SEx plays the row x + 1 times over: at speed 3, SE2 gives 3 * 3 = 9 ticks, and SE1 with SE2
    // gives 3 * 2 * 3 = 18. SE0 leaves the 3 ticks as they are.
    const Case cases[] = {
        {"SE2", {0xE2}, 9},
        {"SE1 and SE2 multiply", {0xE1, 0xE2}, 18},
        {"SE0", {0xE0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Pattern pattern;
        for (size_t channel = 0; channel < c.delays.size(); ++channel) {
            pattern.At(1, On(static_cast<int>(channel)).Command('S', c.delays[channel]));
        }
        LoadAndStart(SimpleModule(pattern, 3));
        music_test::RunTicks(3);
        ASSERT_EQ(music::RowCounter, 2);
        EXPECT_EQ(music_test::TickUntilNewRow(100), static_cast<uint32_t>(c.ticks));
    }
}

TEST_F(SequencerTest, EffectsRunThroughADelayedRow) {
    Pattern pattern;
    pattern.At(0, On(0).Note(0x40, 1).Command('D', 0x01)).At(0, On(1).Command('S', 0xE2));
    LoadAndStart(SimpleModule(pattern, 3));
    music_test::RunTicks(8);
    // The first tick of the row does not slide, so eight ticks give seven steps. The repeats of a
    // delayed row have no first tick of their own, or more steps would be missing.
    EXPECT_EQ(ChannelState.Volume[0], 40 - 7);  // calls 2..8
    EXPECT_EQ(music::RowCounter, 1);
    music::Tick();
    // The ninth tick does its slide before it starts the next row, which would have cleared the
    // effect.
    EXPECT_EQ(ChannelState.Volume[0], 40 - 8);
    EXPECT_EQ(music::RowCounter, 2);
}

// A0 makes the row last as long as a 16-bit count takes to go from 0 round to 0 again. The limit
// of 1 << 20 ticks lies well above that, so a row that never ended would fail the test and not
// hang it.
TEST_F(SequencerTest, SpeedZeroHoldsEachRowFor65536Ticks) {
    Pattern pattern;
    pattern.At(1, On(0).Command('A', 0));
    LoadAndStart(SimpleModule(pattern, 2));
    music_test::RunTicks(2);
    ASSERT_EQ(music::RowCounter, 2);
    EXPECT_EQ(music_test::TickUntilNewRow(1u << 20), 65536u);
    EXPECT_EQ(music::Row, 3);
    EXPECT_EQ(music_test::TickUntilNewRow(1u << 20), 65536u);  // the rows after it too
}

TEST_F(SequencerTest, SetSpeedAppliesToItsOwnRow) {
    Pattern pattern;
    pattern.At(1, On(1).Command('A', 5));
    LoadAndStart(SimpleModule(pattern, 2));
    EXPECT_EQ(music_test::TickUntilNewRow(100), 2u);
    EXPECT_EQ(ChannelState.Effect[1], 0);  // A has done its work
    EXPECT_EQ(music_test::TickUntilNewRow(100), 5u);
    EXPECT_EQ(music_test::TickUntilNewRow(100), 5u);
}

TEST_F(SequencerTest, TempoSetsTheTickLength) {
    struct Case {
        uint8_t tempo;
        int ticksPerSecond;
        int samplesPerTick;
    };
    // The rate is tempo * 2 / 5 in whole numbers: 255 gives 102, and 3 gives 1. Tempo 2 would give
    // 0, which could not divide the mix rate, and 50 is expected there, as for 125.
    const Case cases[] = {{120, 48, 416}, {125, 50, 400}, {255, 102, 196}, {3, 1, 20000}, {2, 50, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        SetUp();
        Pattern pattern;
        pattern.At(0, On(0).Command('T', c.tempo));
        Load(SimpleModule(pattern, 4));
        music::MixRate = 20000;
        music::StartSequencer();
        EXPECT_EQ(music::TicksPerSecond, c.ticksPerSecond);
        EXPECT_EQ(music::SamplesPerTick, c.samplesPerTick);
        EXPECT_EQ(ChannelState.Effect[0], 20);  // T stays, with no per-tick work
        EXPECT_EQ(music_test::TickUntilNewRow(100), 4u);
    }
}

TEST_F(SequencerTest, SetOrderMovesToRowZeroAfterTheCurrentRow) {
    struct Case {
        uint16_t index;
        int pattern;
        int nextOrder;
    };
    // An index on 0xFE moves on to entry 2. An index on 0xFF or past the list goes to entry 0,
    // which plays pattern 1.
    const Case cases[] = {{2, 2, 3}, {1, 2, 3}, {3, 1, 1}, {4, 1, 1}, {500, 1, 1}};  // entry 1 is 0xFE, 3 is 0xFF
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SetUp();
        const S3mImage image = LoadAndStart(EmptyPatterns(3, {1, 0xFE, 2, 0xFF}, 4));
        // At speed 4 the fourth tick starts row 1 and the fifth leaves 3 of its ticks, so SetOrder
        // is called in the middle of a row.
        music_test::RunTicks(5);
        ASSERT_EQ(music::Row, 2);
        music::SetOrder(c.index);
        EXPECT_EQ(music::NextOrder, c.nextOrder);
        EXPECT_EQ(music::Row, 0);
        // The image gives byte offsets and PatternPointer counts paragraphs of 16 bytes.
        EXPECT_EQ(music::PatternPointer, image.patterns[c.pattern] / 16);
        EXPECT_EQ(music::TicksLeftInRow, 3);  // the current row runs to its end
    }
}

TEST_F(SequencerTest, RowCounterWrapsAt65536) {
    // Set before loading, because neither the load nor the start resets the counter; the start
    // only adds 1.
    music::RowCounter = 65535;
    LoadAndStart(SimpleModule(Pattern{}, 1));
    EXPECT_EQ(music::RowCounter, 0);
    music::Tick();
    EXPECT_EQ(music::RowCounter, 1);
}

// Starting again keeps the position. Row 0 is cut off after 2 of its 6 ticks, and row 1 is read
// with a full 6 ticks ahead of it.
TEST_F(SequencerTest, RestartReadsTheNextRowAtOnce) {
    LoadAndStart(SimpleModule(Pattern{}, 6));
    music_test::RunTicks(2);
    music::StartSequencer();
    EXPECT_EQ(music::RowCounter, 2);
    EXPECT_EQ(music::Row, 2);
    EXPECT_EQ(music::TicksLeftInRow, 6);
}

TEST_F(SequencerTest, ThirtyTwoChannelsAllGetTheirTickWork) {
    Pattern pattern;
    for (int channel = 0; channel < music::ChannelSlots; ++channel) {
        pattern.At(0, On(channel).Note(0x40, 1).Command('D', 0x01));
    }
    ModulePlan plan = SimpleModule(pattern, 3);
    plan.channelSettings.clear();
    for (int channel = 0; channel < music::ChannelSlots; ++channel) {
        plan.channelSettings.push_back(static_cast<uint8_t>(channel % 16));
    }
    LoadAndStart(plan);
    EXPECT_EQ(music::ChannelCount, 32);
    // The first tick does no slide and the second does one, taking volume 40 to 39 in each slot
    // before the row ends.
    music_test::RunTicks(2);
    for (int channel = 0; channel < music::ChannelSlots; ++channel) EXPECT_EQ(ChannelState.Volume[channel], 39);
}

TEST_F(SequencerTest, SetOrderWithoutAModuleLeavesThePosition) {
    // An arbitrary nonzero mark, so that a write of 0 by SetOrder would show as well.
    music::PatternPointer = 0x55;
    music::SetOrder(3);
    EXPECT_EQ(music::PatternPointer, 0x55);
    EXPECT_EQ(music::NextOrder, 0);
    EXPECT_EQ(music::Row, 0);
}

// Files that are no module at all: the sequencer must neither hang nor read
// outside its tables (the sanitizer build checks the reads).
TEST_F(SequencerTest, ArbitraryBytesNeverHoldTheSequencer) {
    // The fixed seed gives the same hundred modules on each run, so a failure can be repeated.
    std::mt19937 random(1);
    for (int module = 0; module < 100; ++module) {
        SetUp();
        std::vector<uint8_t> bytes(4096 + random() % 60000);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        // The length is a little-endian word at 0x20. Clearing its high byte keeps it between 0
        // and 39.
        bytes[0x20] = static_cast<uint8_t>(random() % 40);  // an order list of a usual length
        bytes[0x21] = 0;
        const auto segment = static_cast<uint16_t>(random());
        PlaceModule(bytes, segment);
        // Only modules for which LoadModule returns zero are played.
        if (music::LoadModule(segment)) continue;
        music::StartSequencer();
        music_test::RunTicks(2000);
        EXPECT_LT(music::Row, 64);
    }
}

}  // namespace
}  // namespace music_test
