// MusicCall's function table, its driver state and the interrupt vectors,
// on the emulated PC with its Sound Blaster Pro at 220h, IRQ 7.
#include "music/music_call.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "music/driver_state.h"
#include "music/interrupt_slot.h"
#include "music/module/module_layout.h"
#include "music/player_state.h"
#include "music/sb/mixer_tables.h"
#include "music/sb/output_buffer.h"
#include "pc/machine.h"
#include "platform/dos.h"
#include "platform/pic.h"
#include "tests/music/s3m_builder.h"
#include "tests/music/sb/sb_fixture.h"

namespace {

using music::MusicCall;
namespace Function = music::MusicFunction;

constexpr uint8_t SoundBlaster = 0x40;

// Two patterns and their order list 0, 1, 0xFF.
std::vector<uint8_t> TwoPatternModule() {
    music_test::ModulePlan plan;
    plan.orders = {0, 1, 0xFF};
    plan.patterns.resize(2);
    plan.instruments.push_back(music_test::Instrument{.sample = music_test::SquareWave(500)});
    return music_test::BuildS3m(plan).bytes;
}

class MusicCallTest : public sb_test::RecordedMachine {
protected:
    // The base takes the module in its constructor, so the machine holds it from the start, while
    // the driver stays uninitialised until a test calls Prepare or InitialiseCard itself.
    MusicCallTest() : RecordedMachine(sb_test::WithModule(TwoPatternModule())) {}

    // Recording starts once the module is loaded.
    void Prepare() {
        // False means success here. As this is an ASSERT in a helper, a failure ends Prepare only
        // and the calling test goes on, so its later expectations can fail as well.
        ASSERT_FALSE(sb_test::InitialiseAndLoad(SoundBlaster));
        recorder.Clear();
    }
};

class FunctionsWithoutEffect : public MusicCallTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(FunctionsWithoutEffect, TouchNothing) {
    machine.Run([&] {
        Prepare();
        MusicCall(Function::StartPlayback);
        recorder.Clear();
        const uint16_t rows = music::RowCounter;
        const uint16_t order = music::NextOrder;
        // Each argument differs from what is in force, so a number that reached a real function
        // would leave a trace: order 1 would move NextOrder to 2, amplification 0 would replace
        // the 48 expected below, and the device code is not that of the initialised card.
        EXPECT_FALSE(MusicCall(GetParam(), {.deviceCode = 0xC2, .order = 1, .amplification = 0}));
        EXPECT_EQ(recorder.Count(), 0u);
        EXPECT_EQ(music::RowCounter, rows);
        EXPECT_EQ(music::NextOrder, order);
        EXPECT_EQ(music::DeviceKind, music::SoundBlasterKind);
        EXPECT_EQ(music::Amplification, 48);
    });
}

INSTANTIATE_TEST_SUITE_P(Numbers, FunctionsWithoutEffect, ::testing::Values(0, 5, 6, 11, 12, 255),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return "Function" + std::to_string(info.param);
                         });

TEST_F(MusicCallTest, DisabledMusicDoesNothingAtAll) {
    machine.Run([&] {
        sb_test::MakeRoomForBuffers();
        // The flag has to be set before initialise, which then returns true, its failure result,
        // like a card that could not be set up.
        music::MusicDisabled = true;
        EXPECT_TRUE(sb_test::InitialiseCard(SoundBlaster));
        sb_test::LoadEmbeddedModule();
        MusicCall(Function::StartPlayback);
        MusicCall(Function::Poll);
        MusicCall(Function::StopPlayback);
        // Nothing cleared the recorder before this, so the zero covers initialise as well as the
        // playback calls.
        EXPECT_EQ(recorder.Count(), 0u);
        EXPECT_EQ(music::RowCounter, 0);
        EXPECT_EQ(music::MixRate, 22222);
        EXPECT_EQ(music::ModuleBase, 0);
    });
}

// Kind 3 has no driver: initialise fails, and the other functions reach no
// card; start still unmasks the interrupt lines.
TEST_F(MusicCallTest, AKindWithoutADriverFailsAndReachesNoCard) {
    machine.Run([&] {
        sb_test::MakeRoomForBuffers();
        EXPECT_TRUE(sb_test::InitialiseCard(0x03));
        EXPECT_FALSE(sb_test::LoadEmbeddedModule());
        recorder.Clear();
        MusicCall(Function::StartPlayback);
        MusicCall(Function::Poll);
        MusicCall(Function::SetAmplification, {.amplification = 32});
        MusicCall(Function::StopPlayback);
        // Port 0x21 is the mask register of the first interrupt controller, and 0 opens its eight
        // lines. Port 0x20 is left out of the comparison because end-of-interrupt commands go
        // there.
        const std::vector<std::pair<uint16_t, uint8_t>> unmask = {{0x21, 0x00}};
        EXPECT_EQ(recorder.WritesExcept(0x20), unmask);
    });
}

TEST_F(MusicCallTest, SecondStartOnlyUnmasksTheInterruptLines) {
    machine.Run([&] {
        Prepare();
        MusicCall(Function::StartPlayback);
        // The first row, and the second: the buffer holds 10 ticks of 400
        // frames, and a row has 6.
        EXPECT_EQ(music::RowCounter, 2);
        platform::PicMasterWriteMask(0xFF);
        recorder.Clear();
        MusicCall(Function::StartPlayback);
        EXPECT_EQ(recorder.Writes(), (std::vector<std::pair<uint16_t, uint8_t>>{{0x21, 0x00}}));
        EXPECT_EQ(recorder.Count(), 1u);
        EXPECT_EQ(music::RowCounter, 2);
    });
}

TEST_F(MusicCallTest, StopBeforeStartTouchesNoDevice) {
    machine.Run([&] {
        Prepare();
        MusicCall(Function::StopPlayback);
        EXPECT_EQ(recorder.Count(), 0u);
    });
}

TEST_F(MusicCallTest, StopGivesBackTheTimerVectorThatTheCallbackTook) {
    static int calls;
    calls = 0;
    machine.Run([&] {
        Prepare();
        const platform::FarAddress biosTimer = platform::ReadInterruptVector(0x08);
        MusicCall(Function::InstallTimerCallback, {.callback =
                                                       [] {
                                                           ++calls;
                                                           // The callback itself sends the end of interrupt.
                                                           // IRQ 0 has the highest priority, so while it is
                                                           // unacknowledged the controller holds back the next
                                                           // one and the count would stop growing.
                                                           platform::PicMasterCommand(0x20);
                                                       },
                                                   .rate = 1000});
        EXPECT_NE(platform::ReadInterruptVector(0x08), biosTimer);
        sb_test::LetTimePass(machine, 20 * pc::Millisecond);
        // 20 ms at 1,000 Hz make 20 calls; one more or less depends on where the span begins
        // within a timer period.
        EXPECT_NEAR(calls, 20, 1) << "at 1,000 Hz";
        recorder.Clear();
        MusicCall(Function::StopPlayback);
        EXPECT_EQ(platform::ReadInterruptVector(0x08), biosTimer);
        EXPECT_EQ(recorder.Count(), 0u) << "not started: only the vector";
        EXPECT_TRUE(music::TimerCallback.TimerCallbackInstalled);
    });
}

struct TimerRateCase {
    uint16_t rate;
    uint16_t divisor;  // 0 stands for 65,536
};

void PrintTo(const TimerRateCase& c, std::ostream* out) { *out << c.rate << " Hz"; }

class TimerCallbackRates : public MusicCallTest, public ::testing::WithParamInterface<TimerRateCase> {};

TEST_P(TimerCallbackRates, ProgramTheTimerWithTheDivisor) {
    const TimerRateCase c = GetParam();
    machine.Run([&] {
        Prepare();
        MusicCall(Function::InstallTimerCallback, {.callback = [] {}, .rate = c.rate});
        // 0x36 selects counter 0, low byte before high byte, mode 3, so the two writes to 0x40
        // must come in this order: for 1,000 Hz the divisor 1,193 is 0x04A9 and goes out as 0xA9,
        // then 0x04.
        EXPECT_EQ(recorder.Writes(),
                  (std::vector<std::pair<uint16_t, uint8_t>>{{0x20, 0x20},
                                                             {0x43, 0x36},
                                                             {0x40, static_cast<uint8_t>(c.divisor)},
                                                             {0x40, static_cast<uint8_t>(c.divisor >> 8)}}));
        EXPECT_EQ(music::TimerCallback.rate, c.rate);
        EXPECT_EQ(music::TimerCallback.slot.vector, 0x08);
    });
}

// The divisors are truncated quotients: 100 * 11,933 = 1,193,300 and 19 * 62,806 = 1,193,314 lie
// just below the clock that is divided. At 18 Hz the quotient would exceed 66,000, which 16 bits
// cannot hold, so 0 is written; a rate of 0 gets the same value.
INSTANTIATE_TEST_SUITE_P(Rates, TimerCallbackRates,
                         ::testing::Values(TimerRateCase{100, 11933}, TimerRateCase{1000, 1193},
                                           TimerRateCase{19, 62806},
                                           // below 19 Hz: the timer's slowest rate
                                           TimerRateCase{18, 0}, TimerRateCase{0, 0}));

struct OrderCase {
    uint8_t order;
    uint16_t nextOrder;
    int pattern;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << "order " << int{c.order}; }

class SetOrderPosition : public MusicCallTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SetOrderPosition, MovesToTheFirstPatternFromThatEntry) {
    const OrderCase c = GetParam();
    machine.Run([&] {
        Prepare();
        MusicCall(Function::StartPlayback);
        const uint16_t ticksLeft = music::TicksLeftInRow;
        MusicCall(Function::SetOrderPosition, {.order = c.order});
        EXPECT_EQ(music::NextOrder, c.nextOrder);
        EXPECT_EQ(music::Row, 0);
        EXPECT_EQ(music::PatternPointer, music::PatternPointerOf(static_cast<uint8_t>(c.pattern)));
        EXPECT_EQ(music::TicksLeftInRow, ticksLeft) << "the current row's ticks still run";
    });
}

// Entry 1 holds pattern 1, so the next order is 2. Entry 2 is the end mark and 40 lies past the
// three entries; both go to entry 0, which gives pattern 0 and next order 1.
INSTANTIATE_TEST_SUITE_P(Entries, SetOrderPosition,
                         ::testing::Values(OrderCase{1, 2, 1}, OrderCase{0, 1, 0},
                                           // the 0xFF entry and beyond the list: the song's start
                                           OrderCase{2, 1, 0}, OrderCase{40, 1, 0}));

TEST_F(MusicCallTest, AmplificationZeroBuildsTheGentlestSlope) {
    machine.Run([&] {
        Prepare();
        MusicCall(Function::SetAmplification, {.amplification = 0});
        EXPECT_EQ(recorder.Count(), 0u);
        // The 2,048 input levels are spread evenly over the 256 output bytes, the last one at
        // 2,047 / 8 = 255, so nothing is clipped at this setting. ASSERT stops at the first wrong
        // entry.
        for (int j = 0; j < 2048; ++j) ASSERT_EQ(music::ClipTable[j], j / 8) << j;
    });
}

TEST_F(MusicCallTest, AmplificationBeforeInitialiseIsKeptForItsTables) {
    machine.Run([&] {
        sb_test::MakeRoomForBuffers();
        MusicCall(Function::SetAmplification, {.amplification = 16});
        EXPECT_EQ(music::ClipTable[2047], 0) << "no tables without the driver's memory";
        sb_test::InitialiseCard(SoundBlaster);
        EXPECT_EQ(music::ClipTable[2047], 255);
        EXPECT_EQ(music::ClipTable[1024 + 127], (1024 + 127) * 256 / 2048);
    });
}

// With program block sizes that leave DOS room for no block, for the first
// only, or for both.
struct MemoryCase {
    const char* name;
    uint16_t programParagraphs;
    bool ready;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class InitialiseMemory : public MusicCallTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(InitialiseMemory, FailsWithoutBothBlocksAndThenPlaysNothing) {
    const MemoryCase c = GetParam();
    machine.Run([&] {
        if (c.programParagraphs) platform::DosResizeProgramBlock(c.programParagraphs);
        // InitialiseCard returns true on failure, hence the negation.
        EXPECT_EQ(sb_test::InitialiseCard(SoundBlaster), !c.ready);
        EXPECT_EQ(music::OutputBuffersReady(), c.ready);
        EXPECT_TRUE(machine.soundBlaster().speaker()) << "the DSP is reset and set up all the same";
        sb_test::LoadEmbeddedModule();
        recorder.Clear();
        MusicCall(Function::StartPlayback);
        MusicCall(Function::Poll);
        MusicCall(Function::StopPlayback);
        if (c.ready) {
            EXPECT_EQ(music::RowCounter, 2);
            EXPECT_GT(recorder.Count(), 0u);
        } else {
            // Start refuses to run without its buffers and leaves PlaybackStarted false, so poll
            // and stop have nothing to serve or end.
            EXPECT_EQ(recorder.Count(), 0u);
            EXPECT_EQ(music::RowCounter, 0);
            EXPECT_FALSE(music::PlaybackStarted);
        }
    });
}

// What is taken off 0x97FF stays free behind the program block. Of 0xAC9 paragraphs the first
// block and the next header take 0x9C8 + 1, which leaves 0x100; of 0xBCB they leave 0x202. The
// second block needs more than the 0x100 of its 4,096 bytes because the buffer may have to move up
// inside it to clear a page boundary.
INSTANTIATE_TEST_SUITE_P(Blocks, InitialiseMemory,
                         ::testing::Values(MemoryCase{"NoResize", 0, false},
                                           MemoryCase{"RoomForTheFirstOnly", 0x97FF - 0xAC9, false},
                                           MemoryCase{"RoomForBoth", 0x97FF - 0xBCB, true}),
                         [](const ::testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

// The second block lands at 0x800 + program block + 1 + 0x9C8 + 1.
struct PageCase {
    uint16_t blockSegment;
    uint16_t bufferSegment;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << "block " << c.blockSegment; }

class DmaBufferPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(DmaBufferPage, BufferNeverCrossesA64KiBPage) {
    const PageCase c = GetParam();
    pc::Machine m;
    m.Run([&] {
        // Solves the formula above for the program block: 0x75CA - 0x800 - 0x9CA = 0x6400
        // paragraphs.
        platform::DosResizeProgramBlock(static_cast<uint16_t>(c.blockSegment - 0x800 - 0x9CA));
        ASSERT_TRUE(music::AllocateOutputBuffers());
        EXPECT_EQ(music::DmaBufferSegment, c.bufferSegment);
        EXPECT_EQ(music::DmaPage, c.bufferSegment >> 12);
        EXPECT_EQ(music::DmaOffset, (c.bufferSegment & 0x0FFF) * 16);
        // The DMA controller counts within one 64 KiB page and does not carry into the page
        // register, so the last of the 4,096 bytes must still lie in the page.
        EXPECT_LE(music::DmaOffset + 4095, 0xFFFF);
    });
}

// At 0x7F00 the buffer ends exactly at the page's last byte, 0xF000 + 4,095 = 0xFFFF, and stays.
// From 0x7F01 it would run over, so it starts 0x100 paragraphs later, at 0x8001, which is page 8,
// offset 0x10.
INSTANTIATE_TEST_SUITE_P(Segments, DmaBufferPage,
                         ::testing::Values(PageCase{0x75CA, 0x75CA}, PageCase{0x7F00, 0x7F00}, PageCase{0x7F01, 0x8001},
                                           PageCase{0x7FFF, 0x80FF}, PageCase{0x8000, 0x8000}));

TEST(InterruptSlot, VectorsOfBothControllers) {
    // IRQs 0 to 7 lie at 0x08 + IRQ, and 8 to 15 at 0x70 + IRQ - 8, so 11 gives 0x73.
    const std::vector<std::pair<uint8_t, uint8_t>> cases = {{0, 0x08}, {2, 0x0A}, {3, 0x0B},  {5, 0x0D},
                                                            {7, 0x0F}, {8, 0x70}, {11, 0x73}, {15, 0x77}};
    for (const auto& [irq, vector] : cases) EXPECT_EQ(music::IrqVector(irq), vector) << int{irq};
}

TEST(InterruptSlot, UnmaskClearsOneBitOfTheSixteen) {
    pc::Machine m;
    m.Run([] {
        for (uint8_t irq : {uint8_t{3}, uint8_t{11}}) {
            // Both masks are closed again in each round, or the bit opened for IRQ 3 would still
            // be clear when IRQ 11 is checked.
            platform::PicMasterWriteMask(0xFF);
            platform::PicSlaveWriteMask(0xFF);
            music::UnmaskIrq(irq);
            const uint16_t masks =
                static_cast<uint16_t>(platform::PicSlaveReadMask() << 8 | platform::PicMasterReadMask());
            EXPECT_EQ(masks, static_cast<uint16_t>(~(1u << irq))) << int{irq};
        }
    });
}

TEST_F(MusicCallTest, StartTakesTheCardsVectorAndStopGivesItBack) {
    for (uint8_t irq : {uint8_t{2}, uint8_t{5}, uint8_t{11}}) {
        machine.Run([&] {
            sb_test::MakeRoomForBuffers();
            sb_test::InitialiseCard(SoundBlaster, irq);
            sb_test::LoadEmbeddedModule();
            const uint8_t vector = music::IrqVector(irq);
            const platform::FarAddress before = platform::ReadInterruptVector(vector);
            MusicCall(Function::StartPlayback);
            EXPECT_EQ(music::DeviceVectorSlot.vector, vector);
            EXPECT_EQ(music::DeviceVectorSlot.previous, before);
            EXPECT_NE(platform::ReadInterruptVector(vector), before);
            MusicCall(Function::StopPlayback);
            EXPECT_EQ(platform::ReadInterruptVector(vector), before) << int{irq};
        });
    }
}

}  // namespace
