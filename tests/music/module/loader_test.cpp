/*
 * Loads modules built in memory and checks what loading leaves behind: channels, tempo, song
 * position, instrument speeds, voice calls and changes to the module's own bytes. A test alters a
 * ModulePlan, has it built and placed in memory, and compares the player's globals with the plan
 * or with offsets in the image. Tests with a table of cases call SetUp again before each one, and
 * several plant odd values first to tell a field that was written from one left alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "music/channel_state.h"
#include "music/module/module_loader.h"
#include "music/player_state.h"
#include "tests/music/music_fixture.h"
#include "tests/music/test_memory.h"
#include "tests/music/voice_recorder.h"

namespace music_test {
namespace {

using music::ChannelState;

class LoaderTest : public MusicTest {};

struct ChannelSettingsCase {
    const char* name;
    std::vector<uint8_t> settings;
    int channelCount;
    std::vector<int> enabled;  // slots 0..7
    std::vector<int> panSide;  // slots 0..7; 9 = left as it was
};

TEST_F(LoaderTest, ChannelSettingsGiveCountEnabledAndSides) {
    // The count covers every entry other than 0xFF, disabled ones included, and is not the highest
    // slot in use: {0x08, 0xFF, 0x00} gives 2 although slot 2 is enabled. Bit 7 disables a channel
    // but its side is still set. Without that bit, values below 8 give side 0 and those from 8 up
    // give side 1, so 0x88 gives 1, 0x81 gives 0 and 0x10 gives 1.
    const ChannelSettingsCase cases[] = {
        {"the show's eight",
         {0x00, 0x09, 0x0A, 0x03, 0x04, 0x0D, 0x0E, 0x07},
         8,
         {1, 1, 1, 1, 1, 1, 1, 1},
         {0, 1, 1, 0, 0, 1, 1, 0}},
        {"disabled channels count", {0x00, 0x88, 0x81, 0x0F}, 4, {1, 0, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 1, 9, 9, 9, 9}},
        {"0xFF leaves a gap", {0x08, 0xFF, 0x00}, 2, {1, 0, 1, 0, 0, 0, 0, 0}, {1, 9, 0, 9, 9, 9, 9, 9}},
        {"adlib settings", {0x10, 0x18}, 2, {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 9, 9, 9, 9, 9, 9}},
    };
    for (const ChannelSettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int slot = 0; slot < music::ChannelSlots; ++slot) ChannelState.PanSide[slot] = 9;
        ChannelState.Enabled[20] = 1;  // a slot with 0xFF is disabled by loading
        ModulePlan plan = SimpleModule(Pattern{});
        plan.channelSettings = c.settings;
        Load(plan);
        EXPECT_EQ(music::ChannelCount, c.channelCount);
        for (int slot = 0; slot < 8; ++slot) {
            EXPECT_EQ(ChannelState.Enabled[slot], c.enabled[slot]) << "slot " << slot;
            EXPECT_EQ(ChannelState.PanSide[slot], c.panSide[slot]) << "slot " << slot;
        }
        EXPECT_EQ(ChannelState.Enabled[20], 0);
    }
}

TEST_F(LoaderTest, TempoGivesTicksPerSecond) {
    // The rate is tempo * 2 / 5 without the fraction: 3 gives 6 / 5 = 1, and 255 gives 510 / 5 =
    // 102, where the product no longer fits in 8 bits.
    struct Case {
        uint8_t tempo;
        int ticksPerSecond;
    };
    // Tempos below 3 would give no ticks; the format's default 125 stands in.
    const Case cases[] = {{125, 50}, {120, 48}, {255, 102}, {3, 1}, {130, 52}, {2, 50}, {0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        SetUp();
        ModulePlan plan = SimpleModule(Pattern{}, 0);
        plan.tempo = c.tempo;
        Load(plan);
        EXPECT_EQ(music::TicksPerSecond, c.ticksPerSecond);
        EXPECT_EQ(music::Speed, 0);  // a speed of 0 is stored too
    }
}

TEST_F(LoaderTest, SongStartsAtTheFirstPatternOfTheOrderList) {
    struct Case {
        std::vector<uint8_t> orders;
        int pattern;
        int nextOrder;
    };
    // Entries of 0xFE are skipped, and NextOrder is the index after the entry that was taken: in
    // {0xFE, 0xFE, 3, 1, 0xFF} pattern 3 stands at index 2, so it becomes 3.
    const Case cases[] = {
        {{0, 1, 0xFF}, 0, 1},
        {{0xFE, 0xFE, 3, 1, 0xFF}, 3, 3},
        {{2, 0xFF, 0xFF}, 2, 1},
        {{0xFE, 1}, 1, 2},  // no 0xFF: the list's end ends the song
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.orders));
        SetUp();
        music::Row = 17;
        ModulePlan plan = SimpleModule(Pattern{});
        // The cases name patterns up to 3, so the module needs four.
        plan.patterns.resize(4);
        plan.orders = c.orders;
        const S3mImage image = Load(plan);
        // The pointer counts 16-byte paragraphs from the start of the module, so ModuleBase is not
        // part of it. PatternOffset starts at 2, past the length word that opens a packed pattern.
        EXPECT_EQ(music::PatternPointer, image.patterns[c.pattern] / 16);
        EXPECT_EQ(music::NextOrder, c.nextOrder);
        EXPECT_EQ(music::PatternOffset, 2);
        EXPECT_EQ(music::Row, 0);
        EXPECT_EQ(music::ModuleBase, ModuleSegment);
    }
}

TEST_F(LoaderTest, OrderListWithoutPatternFailsAndKeepsThePosition) {
    // The scan stops at 0xFF, so the pattern 0 behind it in the first two lists is not found. The
    // other two run out of entries, the last at once.
    const std::vector<std::vector<uint8_t>> lists = {{0xFE, 0xFF, 0}, {0xFF, 0}, {0xFE, 0xFE}, {}};
    for (const std::vector<uint8_t>& orders : lists) {
        SCOPED_TRACE(testing::PrintToString(orders));
        SetUp();
        InstallVoiceRecorder();
        music::PatternPointer = 0x1234;
        music::NextOrder = 7;
        music::Row = 5;
        ModulePlan plan = SimpleModule(Pattern{}, 4);
        plan.tempo = 120;
        plan.orders = orders;
        const S3mImage image = BuildS3m(plan);
        PlaceModule(image.bytes, ModuleSegment);
        // True means failure here. LoadModule is called directly so that its result can be
        // checked, and the position planted above must come through unchanged.
        EXPECT_TRUE(music::LoadModule(ModuleSegment));
        EXPECT_EQ(music::PatternPointer, 0x1234);
        EXPECT_EQ(music::NextOrder, 7);
        EXPECT_EQ(music::Row, 5);
        // What comes before the order scan has been loaded.
        EXPECT_EQ(music::ModuleBase, ModuleSegment);
        EXPECT_EQ(music::OrderCount, orders.size());
        EXPECT_EQ(music::Speed, 4);
        EXPECT_EQ(music::TicksPerSecond, 48);
        EXPECT_EQ(music::ChannelCount, 2);
        EXPECT_EQ(music::InstrumentC2Speed[1], 16726);
        EXPECT_TRUE(RecordedVoiceCalls().empty());  // nothing uploaded
    }
}

uint32_t ModuleWord32(uint32_t at) {
    const uint32_t base = LinearAddress(ModuleSegment, 0) + at;
    // The bytes are put together in little-endian order. The top one is widened to uint32_t before
    // the shift so that a value of 0x80 or more does not land in a sign bit.
    return MemoryByteAt(base) | MemoryByteAt(base + 1) << 8 | MemoryByteAt(base + 2) << 16 |
           uint32_t{MemoryByteAt(base + 3)} << 24;
}

TEST_F(LoaderTest, UnloopedInstrumentsLoseTheirLoopLowWordsInTheModule) {
    ModulePlan plan = SimpleModule(Pattern{});
    plan.instruments[0].loopStart = 0x30064;  // 100 with a high word of 3
    plan.instruments[0].loopEnd = 0x200C8;    // 200 with a high word of 2
    plan.instruments[0].c2Speed = 0x120AB;    // only the low word is kept
    const S3mImage image = Load(plan);
    const uint32_t unlooped = image.instrumentHeaders[0];
    // Just the low 16 bits are cleared in the module itself: 0x30064 becomes 0x30000. The looped
    // instrument below keeps its 100 and 600.
    EXPECT_EQ(ModuleWord32(unlooped + 0x14), 0x30000u);
    EXPECT_EQ(ModuleWord32(unlooped + 0x18), 0x20000u);
    EXPECT_EQ(music::InstrumentC2Speed[0], 0x20AB);
    const uint32_t looped = image.instrumentHeaders[1];
    EXPECT_EQ(ModuleWord32(looped + 0x14), 100u);
    EXPECT_EQ(ModuleWord32(looped + 0x18), 600u);
    EXPECT_EQ(music::InstrumentC2Speed[1], 16726);
    EXPECT_EQ(music::InstrumentC2Speed[2], 8363);  // beyond the module's instruments
}

TEST_F(LoaderTest, LeavesPlaybackStateAlone) {
    // These are planted before the load, which must not touch them: loading sets Speed, yet
    // neither the ticks left in the row nor the channels' volume and period.
    ChannelState.Volume[3] = 33;
    ChannelState.Period[0] = 999;
    ChannelState.EffectParam[1] = 0x42;
    music::RowCounter = 7;
    music::LoopFlags = music::LoopStartSet;
    music::TicksLeftInRow = 5;
    Load(SimpleModule(Pattern{}));
    EXPECT_EQ(ChannelState.Volume[3], 33);
    EXPECT_EQ(ChannelState.Period[0], 999);
    EXPECT_EQ(ChannelState.EffectParam[1], 0x42);
    EXPECT_EQ(music::RowCounter, 7);
    EXPECT_EQ(music::LoopFlags, music::LoopStartSet);
    EXPECT_EQ(music::TicksLeftInRow, 5);
}

TEST_F(LoaderTest, HardwareVoicesGetTheSamplesAndEveryVoiceItsSide) {
    InstallVoiceRecorder();
    Load(SimpleModule(Pattern{}));  // settings 0x00 left, 0x08 right
    const std::vector<std::string>& calls = RecordedVoiceCalls();
    // One upload comes first, then one SetPan for each of the 32 slots, used or not. Side 0 is
    // sent as pan position 3 and side 1 as 12.
    ASSERT_EQ(calls.size(), 33u);
    EXPECT_EQ(calls[0], "Upload");
    EXPECT_EQ(calls[1], "SetPan 0 3");
    EXPECT_EQ(calls[2], "SetPan 1 12");
    EXPECT_EQ(calls[32], "SetPan 31 3");  // untouched slots are left
}

TEST_F(LoaderTest, InstrumentsBeyondTheTableAreNotRead) {
    ModulePlan plan = SimpleModule(Pattern{});
    // The file's count of 120 is stored as it is, but 99 instruments are usable. Index 98 is thus
    // the last one handled, and its loop end of 77 is cleared to 0.
    plan.instruments.resize(120, plan.instruments[0]);
    plan.instruments[98].c2Speed = 11111;
    plan.instruments[98].loopEnd = 77;
    plan.instruments[99].loopEnd = 77;
    const S3mImage image = Load(plan);
    EXPECT_EQ(music::InstrumentCount, 120);
    EXPECT_EQ(music::UsableInstrumentCount(), 99);
    EXPECT_EQ(music::InstrumentC2Speed[98], 11111);
    EXPECT_EQ(ModuleWord32(image.instrumentHeaders[98] + 0x18), 0u);
    // Instrument 100 is left as the file has it: unlooped, yet its loop words stay.
    EXPECT_EQ(ModuleWord32(image.instrumentHeaders[99] + 0x18), 77u);
}

}  // namespace
}  // namespace music_test
