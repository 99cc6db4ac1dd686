// The card's timer: its count for a tick rate, the set-up order with
// interrupts held off, the interrupt's acknowledgement and the tick on every
// second interrupt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/gus/gus_driver.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "platform/pic.h"
#include "tests/music_gus/gf1_log.h"
#include "tests/music_gus/gus_fixture.h"

namespace {

using gus_test::Gf1Log;
using Texts = std::vector<std::string>;

// Pairs a tick rate with the log text expected for the write of the timer's count.
struct TimerCase {
    uint16_t ticksPerSecond;
    const char* countWrite;
};

class GusTimerCount : public ::testing::TestWithParam<TimerCase> {};

TEST_P(GusTimerCount, IsTwoHundredFiftyFiveLessTheStepsPerInterrupt) {
    pc::Machine m(gus_test::MachineWith());
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::UseCard();
        music::GusSetTimer(GetParam().ticksPerSecond);
    });
    // The count is 255 - q, where q = 6250 / ticksPerSecond in whole numbers, for two interrupts a
    // tick in steps of 80 microseconds. At 50 ticks q is 125, and 255 - 125 = 130 = 0x82. At 24
    // ticks q is 260, its low 8 bits are 4, and 255 - 4 = 0xFB.
    EXPECT_EQ(log.Matching("w8 46"), Texts{GetParam().countWrite});
}

INSTANTIATE_TEST_SUITE_P(Rates, GusTimerCount,
                         ::testing::Values(TimerCase{50, "w8 46 82"},    // q = 125
                                           TimerCase{48, "w8 46 7D"},    // q = 130, the show's tempo 120
                                           TimerCase{125, "w8 46 CD"},   // q = 50
                                           TimerCase{24, "w8 46 FB"}));  // q = 260, of which 8 bits: 4

TEST(GusSetTimer, StartsTimer1WithInterruptsHeldOffAndUnmasksTheIrq) {
    struct IrqCase {
        uint8_t irq;
        const char* masterMask;
        const char* slaveMask;
    };
    // IRQ 5 clears bit 5 of the master mask, giving DF, and IRQ 11 clears bit 3 of the slave mask,
    // giving F7. The other mask is written back unchanged.
    for (const IrqCase& c : {IrqCase{5, "out 21 DF", "out A1 FF"}, IrqCase{11, "out 21 FF", "out A1 F7"}}) {
        pc::Machine m(gus_test::MachineWith());
        Gf1Log log(m, gus_test::CardPort);
        bool enabledAfter = false;
        m.Run([&] {
            gus_test::UseCard(gus_test::CardPort, c.irq);
            // With every line masked first, the bit that GusSetTimer opens is the only one clear
            // afterwards.
            platform::PicMasterWriteMask(0xFF);
            platform::PicSlaveWriteMask(0xFF);
            // Drops the accesses of the set-up above, because the whole log is compared below.
            log.Clear();
            music::GusSetTimer(48);
            enabledAfter = m.interruptFlag();
        });
        const Texts expected = {"out P+000 09", "w8 46 7D", "w8 45 04", "out P+008 04", "out P+009 01",
                                "in A1",        "in 21",    c.masterMask, c.slaveMask};
        EXPECT_EQ(log.Texts(), expected) << "IRQ " << int{c.irq};
        // Checks each access by itself, as an interrupt between two of them could disturb the
        // sequence. The flag must be on again once the call returns.
        for (const auto& operation : log.Operations()) EXPECT_FALSE(operation.interruptsEnabled) << operation.text;
        EXPECT_TRUE(enabledAfter);
    }
}

TEST(GusTimerOff, ClearsTheTimerControl) {
    pc::Machine m(gus_test::MachineWith());
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::UseCard();
        music::GusTimerOff();
    });
    EXPECT_EQ(log.Texts(), Texts{"w8 45 00"});
}

// The times of the card's interrupts: the handler's first card access.
std::vector<pc::Time> InterruptTimes(const Gf1Log& log) {
    std::vector<pc::Time> times;
    const auto operations = log.Operations();
    // An interrupt is recognised by three accesses in a row: end of interrupt to the slave, then
    // to the master, then the read of the card's status. Adding 2 to i, rather than taking 2 from
    // the unsigned size, keeps a log of fewer than three entries from wrapping round.
    for (size_t i = 0; i + 2 < operations.size(); ++i) {
        if (operations[i].text == "out A0 20" && operations[i + 1].text == "out 20 20" &&
            operations[i + 2].text == "in P+006") {
            times.push_back(operations[i + 2].time);
        }
    }
    return times;
}

TEST(GusTimerInterrupt, ComesEveryQPlusOneStepsOf80Microseconds) {
    struct RateCase {
        uint8_t tempo;
        pc::Time interval;
    };
    // The interval is q + 1 steps: 126 * 80 microseconds = 10.08 ms at tempo 125, and 10.48 ms at
    // tempo 120. In 200 ms that makes about 19 interrupts, comfortably over the 15 asked for.
    for (const RateCase& c : {RateCase{125, 126 * 80 * pc::Microsecond}, RateCase{120, 131 * 80 * pc::Microsecond}}) {
        auto plan = gus_test::PlanWith({{.sample = gus_test::Ramp(400), .loopEnd = 400, .looped = true}});
        plan.tempo = c.tempo;
        pc::Machine m(gus_test::MachineWith(music_test::BuildS3m(plan).bytes));
        Gf1Log log(m, gus_test::CardPort);
        m.Run([&] {
            gus_test::InitialiseAndLoad();
            music::MusicCall(music::MusicFunction::StartPlayback);
            gus_test::IdleFor(m, 200 * pc::Millisecond);
        });
        const std::vector<pc::Time> times = InterruptTimes(log);
        ASSERT_GE(times.size(), 15u) << "tempo " << int{c.tempo};
        for (size_t i = 1; i < times.size(); ++i) {
            // The tolerance of 5 microseconds is far below one step of 80, so a count wrong by one
            // would fail.
            EXPECT_NEAR(static_cast<double>(times[i] - times[i - 1]), static_cast<double>(c.interval),
                        static_cast<double>(5 * pc::Microsecond))
                << "tempo " << int{c.tempo} << ", interrupt " << i;
        }
    }
}

TEST(GusTimerInterrupt, AcknowledgesTheCardAndTicksOnEverySecondInterrupt) {
    pc::Machine m(gus_test::MachineWith(gus_test::OneNoteModule()));
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        music::MusicCall(music::MusicFunction::StartPlayback);
        // A failed ASSERT here leaves only the lambda, and the test goes on after Run. The size
        // check further down therefore guards the iterators.
        ASSERT_EQ(music::TicksLeftInRow, 6);
        std::vector<int> ticksLeft;
        size_t interrupts = 0;
        log.Clear();
        for (int ms = 0; ms < 100 && ticksLeft.size() < 4; ++ms) {
            // Steps of 1 ms are much shorter than the 10 ms or so between interrupts, so each new
            // one is seen separately. The 100 ms limit ends the loop if none come.
            m.Idle(pc::Millisecond);
            const size_t now = InterruptTimes(log).size();
            if (now != interrupts) ticksLeft.push_back(music::TicksLeftInRow);
            interrupts = now;
        }
        // The first and third interrupts tick, while the second and fourth leave the count as it
        // was.
        EXPECT_EQ(ticksLeft, (std::vector<int>{5, 5, 4, 4}));
    });
    const Texts texts = log.Texts();
    ASSERT_GE(texts.size(), 6u);
    // After the status read, the timer control is cleared and set again to acknowledge the timer.
    EXPECT_EQ(Texts(texts.begin(), texts.begin() + 6), (Texts{"out A0 20", "out 20 20", "in P+006", "w8 45 00", "w8 45 04", "r8 8F"}));
}

TEST(GusTimerInterrupt, LeavesTheTimerAloneWhenItHasNotInterrupted) {
    pc::Machine m(gus_test::MachineWith(gus_test::OneNoteModule()));
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        // Starts only the sequencer and calls the handler by hand, so the card's status shows no
        // timer interrupt.
        music::StartSequencer();
        const uint16_t ticksLeft = music::TicksLeftInRow;
        log.Clear();
        music::GusTimerInterrupt();
        // The phase flips on each call, and the tick belongs to the call that turns it to 1.
        EXPECT_EQ(music::GusInterruptPhase, 1);
        EXPECT_EQ(music::TicksLeftInRow, ticksLeft - 1);
        log.Clear();
        music::GusTimerInterrupt();
        EXPECT_EQ(music::GusInterruptPhase, 0);
        EXPECT_EQ(music::TicksLeftInRow, ticksLeft - 1);
        // The log holds the second call only. Without a timer interrupt the two writes to register
        // 45 are absent, but register 8F is still read.
        EXPECT_EQ(log.Texts(), (Texts{"out A0 20", "out 20 20", "in P+006", "r8 8F"}));
    });
}

}  // namespace
