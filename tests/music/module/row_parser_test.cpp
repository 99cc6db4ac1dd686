/*
 * Feeds hand-built cells through the row parser and checks the state they leave in the channel.
 * The table tests share one helper that resets the program and rebuilds the module for each case,
 * puts channel 0 into the state Before and starts the sequencer, which reads row 0. The remaining
 * tests call the parser on raw memory, leave out the instruments, or run ticks to see what a
 * parsed row does later.
 */
#include <gtest/gtest.h>

#include <vector>

#include "music/channel_state.h"
#include "music/module/row_parser.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "tests/music/channel_view.h"
#include "tests/music/music_fixture.h"
#include "tests/music/test_memory.h"
#include "tests/music/tick_runner.h"

namespace music_test {
namespace {

using music::ChannelState;

// Instrument 1: 1000 bytes, volume 40, C2 8363. 2: looped to 600, volume 50,
// C2 16726. 3: 100 bytes with a default volume of 200. Notes C-4 give
// periods 1712 on instrument 1 and 856 on instrument 2.
constexpr ChannelView Before{0, 10, 1, 0, 500, 3000, 3000, 0, 0, 0, 0x33};

struct CellCase {
    const char* name;
    Cell cell;
    // The whole channel is compared, so a field that the cell must leave alone, such as the 0x33
    // of Before, is checked as well.
    ChannelView after;
};

class RowParserTest : public MusicTest {
protected:
    void ExpectCells(const std::vector<CellCase>& cases) {
        for (const CellCase& c : cases) {
            SCOPED_TRACE(c.name);
            // GoogleTest runs SetUp once per test, not once per case, so without this call a case
            // would start from what the one before it left behind.
            SetUp();
            Pattern pattern;
            pattern.At(0, c.cell);
            ModulePlan plan = SimpleModule(pattern);
            Instrument loud;
            loud.sample = SquareWave(100);
            // Above the format's limit of 64, for the case that expects a default volume to be
            // held there.
            loud.volume = 200;
            plan.instruments.push_back(loud);
            Load(plan);
            // Has to come before StartSequencer, which reads the row whose effect is compared.
            SetChannel(0, Before);
            music::StartSequencer();
            EXPECT_EQ(ViewOf(0), c.after);
        }
    }
};

TEST_F(RowParserTest, CellsChangeTheChannel) {
    // Cells number instruments from 1 and the view from 0, so instrument 2 shows as 1. Commands
    // are stored with A as 1, so G shows as 7. In the case with D 0x0F the volume column sets 30
    // and the command then takes off 15; the other order would end at 30.
    ExpectCells({
        {"note and instrument start a note", On(0).Note(0x40, 2), {1, 50, 1, 3, 0, 856, 856, 600, 600, 0, 0x33}},
        {"an instrument alone keeps pitch and position",
         On(0).Note(0xFF, 2),
         {1, 50, 1, 2, 500, 3000, 3000, 600, 600, 0, 0x33}},
        {"a note alone keeps the volume", On(0).Note(0x40, 0), {0, 10, 1, 3, 0, 1712, 1712, 1000, 0, 0, 0x33}},
        {"a tone portamento only aims",
         On(0).Note(0x40, 2).Command('G', 0),
         {1, 50, 1, 2, 500, 3000, 856, 600, 600, 7, 0x33}},
        {"G is found past the volume",
         On(0).Note(0x40, 1).Volume(20).Command('G', 5),
         {0, 20, 1, 2, 500, 3000, 1712, 1000, 0, 7, 5}},
        {"L restarts the note", On(0).Note(0x40, 1).Command('L', 0), {0, 40, 1, 3, 0, 1712, 1712, 1000, 0, 12, 0x33}},
        {"note off stops and keeps the instrument", On(0).Note(0xFE, 2), {0, 10, 0, 4, 500, 3000, 3000, 0, 0, 0, 0x33}},
        {"the volume column beats the default",
         On(0).Note(0x40, 2).Volume(20),
         {1, 20, 1, 3, 0, 856, 856, 600, 600, 0, 0x33}},
        {"a volume alone", On(0).Volume(33), {0, 33, 1, 2, 500, 3000, 3000, 0, 0, 0, 0x33}},
        {"note, then volume, then command",
         On(0).Note(0x40, 1).Volume(30).Command('D', 0x0F),
         {0, 15, 1, 3, 0, 1712, 1712, 1000, 0, 4, 0x0F}},
        {"a nonzero info is remembered", On(0).Command('Z', 0x12), {0, 10, 1, 0, 500, 3000, 3000, 0, 0, 26, 0x12}},
        {"info 0 keeps the memory", On(0).Command('E', 0), {0, 10, 1, 0, 500, 3000, 3000, 0, 0, 5, 0x33}},
    });
}

// Cells that the show's module never has but other modules may.
TEST_F(RowParserTest, CellsBeyondTheFormatsRangesAreHeldOrIgnored) {
    // Note 0x4C has semitone 12, one past B, so the pitch stays at 3000 while instrument 2 is
    // still taken. The case with command 200 must stay last, because the ticks below run on the
    // state it leaves.
    ExpectCells({
        {"an instrument above the count is none", On(0).Note(0x40, 5), {0, 10, 1, 3, 0, 1712, 1712, 1000, 0, 0, 0x33}},
        {"a volume above 64 is 64", On(0).Volume(100), {0, 64, 1, 2, 500, 3000, 3000, 0, 0, 0, 0x33}},
        {"a default volume above 64 is 64", On(0).Note(0xFF, 3), {2, 64, 1, 2, 500, 3000, 3000, 100, 0, 0, 0x33}},
        {"a semitone beyond B is no note", On(0).Note(0x4C, 2), {1, 50, 1, 2, 500, 3000, 3000, 600, 600, 0, 0x33}},
        {"semitone 15 of a low octave", On(0).Note(0x0F, 0), {0, 10, 1, 2, 500, 3000, 3000, 1000, 0, 0, 0x33}},
        {"a command beyond Z is kept", On(0).CommandNumber(200, 0x44), {0, 10, 1, 0, 500, 3000, 3000, 0, 0, 200, 0x44}},
    });
    music_test::RunTicks(6);  // and has no per-tick work
    EXPECT_EQ(music::RowCounter, 2);
}

TEST_F(RowParserTest, ARowWithoutItsZeroByteEndsAfterTheCellLimit) {
    constexpr uint16_t Pattern = 0x3000;
    // Each 0x01 is a complete one-byte cell, so the returned offset moves by one per cell and
    // counts them. The whole segment is filled so that no zero byte turns up after the offset
    // wraps.
    for (uint32_t i = 0; i < 65536; ++i) SetMemoryByteAt(LinearAddress(Pattern, 0) + i, 0x01);  // channel 1, empty
    EXPECT_EQ(music::ParseRow(Pattern, 10), 10 + music::MaxCellsPerRow);
    // From 0xFFF0 a sixteenth one-byte cell takes the offset to 0x10000, which is 0 in 16 bits,
    // hence the cast.
    EXPECT_EQ(music::ParseRow(Pattern, 0xFFF0), static_cast<uint16_t>(0xFFF0 + music::MaxCellsPerRow));
}

TEST_F(RowParserTest, AModuleWithoutInstrumentsReadsNoInstrumentHeader) {
    Pattern pattern;
    pattern.At(0, On(0).Note(0x40, 1));
    ModulePlan plan = SimpleModule(pattern);
    // The cell still names instrument 1, now above the count, so the channel keeps instrument 0
    // and volume 10 while the note itself is set.
    plan.instruments.clear();
    Load(plan);
    SetChannel(0, Before);
    music::StartSequencer();
    EXPECT_EQ(ViewOf(0), (ChannelView{0, 10, 1, 3, 0, 1712, 1712, 0, 0, 0, 0x33}));
}

TEST_F(RowParserTest, DisabledChannelsAreParsedButGetNoTickWork) {
    Pattern pattern;
    pattern.At(0, On(0).Note(0x40, 1).Command('D', 0x02)).At(0, On(1).Note(0x40, 1).Command('D', 0x02));
    ModulePlan plan = SimpleModule(pattern, 4);
    plan.channelSettings = {0x80, 0x08};
    LoadAndStart(plan);
    // 40 is instrument 1's default volume, so the cell was read although 0x80 disables the
    // channel.
    EXPECT_EQ(ChannelState.Volume[0], 40);
    music_test::RunTicks(3);
    EXPECT_EQ(ChannelState.Volume[0], 40);
    // D 0x02 took off 2 on two of the three ticks: 40 - 2 * 2 = 36.
    EXPECT_EQ(ChannelState.Volume[1], 36);
}

TEST_F(RowParserTest, EveryRowClearsVibratoThisRow) {
    // Speed 1 makes the next tick read a new row, and as the pattern is empty the clearing cannot
    // come from a cell.
    LoadAndStart(SimpleModule(Pattern{}, 1));
    for (uint8_t& flags : ChannelState.VibratoFlags) flags = music::VibratoThisRow;
    music::Tick();
    for (uint8_t flags : ChannelState.VibratoFlags) EXPECT_EQ(flags, 0);
}

}  // namespace
}  // namespace music_test
