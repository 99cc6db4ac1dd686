// MusicCall on the GUS: initialise, load, start, poll and stop, as the card
// sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "music/hardware_voices.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "tests/music/gus/gf1_log.h"
#include "tests/music/gus/gus_fixture.h"

namespace {

using gus_test::Gf1Log;
using music::MusicCall;
using Texts = std::vector<std::string>;
namespace Function = music::MusicFunction;

// Whether `run` occurs as one unbroken stretch: another operation between two of its texts makes
// the search fail.
bool Contains(const Texts& texts, const Texts& run) {
    return std::search(texts.begin(), texts.end(), run.begin(), run.end()) != texts.end();
}

TEST(GusMusicCall, InitialiseResetsTwiceAroundTheTimerAndInstallsTheVoices) {
    pc::Machine m(gus_test::MachineWith(gus_test::OneNoteModule()));
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        const platform::FarAddress vectorBefore = platform::ReadInterruptVector(gus_test::CardVector);
        EXPECT_FALSE(
            MusicCall(Function::Initialise,
                      {.deviceCode = gus_test::GusDeviceCode, .port = gus_test::CardPort, .irq = gus_test::CardIrq}));
        EXPECT_TRUE(music::HardwareVoicesInstalled());
        EXPECT_EQ(platform::ReadInterruptVector(gus_test::CardVector), vectorBefore) << "no handler yet";
    });
    const Texts texts = log.Texts();
    EXPECT_EQ(log.Matching("w8 4C 00").size(), 2u) << "two resets";
    EXPECT_EQ(texts.front(), "w8 4C 00");
    EXPECT_EQ(texts.back(), "out P+000 01");
    // The count is 255 less 12,500 / (2 x 50) = 125, which gives 130, or 82 hex. No module is
    // loaded yet, so this is the rate initialise itself sets.
    EXPECT_TRUE(Contains(texts, {"out P+000 09", "w8 46 82", "w8 45 00", "w8 45 04", "out P+008 04", "out P+009 01"}))
        << "50 ticks";
    // The five skipped are the match itself and the four mask operations that end the timer's
    // set-up: in A1, in 21, out 21 and out A1.
    const auto afterUnmask = std::find(texts.begin(), texts.end(), "out P+009 01") + 5;  // past the unmask
    ASSERT_LT(afterUnmask + 1, texts.end());
    EXPECT_EQ(Texts(afterUnmask, afterUnmask + 2), (Texts{"w8 45 00", "w8 4C 00"}))
        << "timer off, then the second reset";
}

TEST(GusMusicCall, LoadUploadsThenPansEveryVoiceBySide) {
    pc::Machine m(gus_test::MachineWith(gus_test::OneNoteModule()));
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        MusicCall(Function::Initialise,
                  {.deviceCode = gus_test::GusDeviceCode, .port = gus_test::CardPort, .irq = gus_test::CardIrq});
        // Drops initialise's own writes, so that the first text below belongs to the load.
        log.Clear();
        EXPECT_FALSE(MusicCall(Function::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()}));
    });
    // Voice 1 is the one right channel of the module and gets 0C. Channel 0 on the left gets 03,
    // and so do the voices of the thirty unused channels.
    Texts pans(32, "w8 0C 03");
    pans[1] = "w8 0C 0C";
    EXPECT_EQ(log.Matching("w8 0C"), pans);
    const Texts texts = log.Texts();
    EXPECT_EQ(texts.front(), "w8 44 00") << "the upload comes first";
    // The pans go out in rising voice order and end the load, so voice 31's is the last operation
    // of all.
    EXPECT_EQ(Texts(texts.end() - 2, texts.end()), (Texts{"sel 31", "w8 0C 03"}));
}

TEST(GusMusicCall, StartTakesTheIrqAndStartsTheTimerStopGivesThemBack) {
    pc::Machine m(gus_test::MachineWith(gus_test::OneNoteModule()));
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        const platform::FarAddress vectorBefore = platform::ReadInterruptVector(gus_test::CardVector);
        log.Clear();
        MusicCall(Function::StartPlayback);
        // Start plays the first row itself, before the timer has interrupted once, so the counter
        // is already 1 here.
        EXPECT_EQ(music::RowCounter, 1);
        EXPECT_NE(platform::ReadInterruptVector(gus_test::CardVector), vectorBefore);
        const Texts start = log.Texts();
        EXPECT_EQ(start.front(), "out 21 00");
        // The last four operations, left out of this window, read and write the interrupt
        // controllers' masks, whose values are not what this test is about.
        EXPECT_EQ(Texts(start.end() - 10, start.end() - 4),
                  (Texts{"out P+000 09", "w8 46 82", "w8 45 00", "w8 45 04", "out P+008 04", "out P+009 01"}));

        // Interrupts come every 10.08 ms and a tick runs at the first of each pair, so the sixth
        // tick, which starts the second row, comes at the 11th interrupt, near 111 ms. The third
        // row follows near 232 ms, well inside the wait.
        gus_test::IdleFor(m, 300 * pc::Millisecond);  // a row is 6 ticks of 20.16 ms
        const uint16_t rows = music::RowCounter;
        EXPECT_GT(rows, 1) << "the card's timer runs the ticks";

        // The clear drops what the ticks wrote. No time is idled away before the check, because an
        // interrupt's accesses would land in the same log.
        log.Clear();
        MusicCall(Function::Poll);
        MusicCall(Function::SetAmplification, {.amplification = 20});
        EXPECT_TRUE(log.Texts().empty()) << "poll and amplification leave the card alone";

        MusicCall(Function::StopPlayback);
        EXPECT_EQ(platform::ReadInterruptVector(gus_test::CardVector), vectorBefore);
        const Texts stop = log.Texts();
        // The order on stopping: the interrupt controller's end of interrupt, the timer control
        // cleared, then the first write of the card's reset.
        EXPECT_EQ(Texts(stop.begin(), stop.begin() + 3), (Texts{"out 20 20", "w8 45 00", "w8 4C 00"}));
        // As long a wait as the one that brought new rows above, so a timer still running would
        // show in the counter.
        gus_test::IdleFor(m, 300 * pc::Millisecond);
        EXPECT_EQ(music::RowCounter, rows) << "no more ticks";
    });
}

// A wrong IRQ: the card interrupts on its own line, nobody listens, and the
// rows stay where start left them.
TEST(GusMusicCall, WithTheWrongIrqRowCounterStaysAtOne) {
    pc::Machine m(gus_test::MachineWith(gus_test::OneNoteModule()));
    m.Run([&] {
        // MachineWith jumpers the card to IRQ 5, so a handler put on IRQ 7 is not reached by the
        // card's interrupt.
        MusicCall(Function::Initialise, {.deviceCode = gus_test::GusDeviceCode, .port = gus_test::CardPort, .irq = 7});
        MusicCall(Function::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
        MusicCall(Function::StartPlayback);
        gus_test::IdleFor(m, 200 * pc::Millisecond);
        // With ticks running, the second row would have started near 111 ms, so 200 ms is long
        // enough to tell. The 1 is the row that start plays itself.
        EXPECT_EQ(music::RowCounter, 1);
    });
}

}  // namespace
