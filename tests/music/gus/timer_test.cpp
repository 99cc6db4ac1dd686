// The card's timer: its count and interrupts per tick for a tick rate, the
// set-up order with interrupts held off, the interrupt's acknowledgement,
// the tick at the first of a tick's interrupts, and ticks that outlast the
// timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "music/gus/gus_driver.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "platform/pic.h"
#include "tests/music/gus/gf1_log.h"
#include "tests/music/gus/gus_fixture.h"

namespace {

using gus_test::Gf1Log;
using Texts = std::vector<std::string>;

struct TimerCase {
    uint16_t ticksPerSecond;
    const char* countWrite;
    int interruptsPerTick;
};

class GusTimerCount : public ::testing::TestWithParam<TimerCase> {};

TEST_P(GusTimerCount, IsTwoHundredFiftyFiveLessTheStepsPerInterrupt) {
    pc::Machine m(gus_test::MachineWith());
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::UseCard();
        music::GusSetTimer(GetParam().ticksPerSecond);
    });
    EXPECT_EQ(log.Matching("w8 46"), Texts{GetParam().countWrite});
    EXPECT_EQ(music::GusInterruptsPerTick, GetParam().interruptsPerTick);
}

// q = 12,500 / (interrupts per tick x ticks per second): two interrupts a
// tick while q fits its 8 bits, as many more as make it fit below 25 ticks.
INSTANTIATE_TEST_SUITE_P(Rates, GusTimerCount,
                         ::testing::Values(TimerCase{50, "w8 46 82", 2},    // q = 125
                                           TimerCase{48, "w8 46 7D", 2},    // q = 130, the show's tempo 120
                                           TimerCase{125, "w8 46 CD", 2},   // q = 50
                                           TimerCase{102, "w8 46 C2", 2},   // q = 61, tempo 255
                                           TimerCase{25, "w8 46 05", 2},    // q = 250, tempo 63
                                           TimerCase{24, "w8 46 52", 3},    // q = 173, tempo 60
                                           TimerCase{12, "w8 46 2F", 5},    // q = 208, tempo 32
                                           TimerCase{1, "w8 46 00", 49}));  // q = 255, tempo 3

TEST(GusSetTimer, StartsTimer1WithInterruptsHeldOffAndUnmasksTheIrq) {
    struct IrqCase {
        uint8_t irq;
        const char* masterMask;
        const char* slaveMask;
    };
    for (const IrqCase& c : {IrqCase{5, "out 21 DF", "out A1 FF"}, IrqCase{11, "out 21 FF", "out A1 F7"}}) {
        pc::Machine m(gus_test::MachineWith());
        Gf1Log log(m, gus_test::CardPort);
        bool enabledAfter = false;
        m.Run([&] {
            gus_test::UseCard(gus_test::CardPort, c.irq);
            platform::PicMasterWriteMask(0xFF);
            platform::PicSlaveWriteMask(0xFF);
            log.Clear();
            music::GusSetTimer(48);
            enabledAfter = m.interruptFlag();
        });
        const Texts expected = {"out P+000 09", "w8 46 7D", "w8 45 00", "w8 45 04",   "out P+008 04",
                                "out P+009 01", "in A1",    "in 21",    c.masterMask, c.slaveMask};
        EXPECT_EQ(log.Texts(), expected) << "IRQ " << int{c.irq};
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
            EXPECT_NEAR(static_cast<double>(times[i] - times[i - 1]), static_cast<double>(c.interval),
                        static_cast<double>(5 * pc::Microsecond))
                << "tempo " << int{c.tempo} << ", interrupt " << i;
        }
    }
}

// When each row starts: a port observer sees RowCounter change.
class RowStartTimes {
public:
    explicit RowStartTimes(pc::Machine& machine) {
        machine.SetPortObserver([this](const pc::PortAccess& access) {
            if (music::RowCounter == counted_) return;
            counted_ = music::RowCounter;
            times_.push_back(access.time);
        });
    }
    const std::vector<pc::Time>& times() const { return times_; }

private:
    uint16_t counted_ = 0;
    std::vector<pc::Time> times_;
};

// Every tempo a module can set, the T command's 32..255 and the header's
// 3 and up: at speed 1 each tick starts a row, and the ticks come at the
// tempo's floor(tempo x 2 / 5) a second, as near as 80 us steps allow.
TEST(GusTimerInterrupt, TicksComeAtEveryTemposRate) {
    music_test::Pattern notes;  // whose voice writes show the row's start at once
    for (int row = 0; row < 64; ++row) notes.At(row, music_test::On(0).Note(music_test::NoteByte(4, 0), 1));
    for (int tempo = 3; tempo <= 255; ++tempo) {
        auto plan = gus_test::PlanWith({{.sample = gus_test::Ramp(400), .loopEnd = 400, .looped = true}}, notes);
        plan.speed = 1;
        plan.tempo = static_cast<uint8_t>(tempo);
        pc::Machine m(gus_test::MachineWith(music_test::BuildS3m(plan).bytes));
        const double tick = 1.0 / (tempo * 50 / 125);
        RowStartTimes rows(m);
        m.Run([&] {
            gus_test::InitialiseAndLoad();
            music::MusicCall(music::MusicFunction::StartPlayback);
            gus_test::IdleFor(m, static_cast<pc::Time>(10.5 * tick * pc::Second), 10 * pc::Millisecond);
        });
        // The first row starts at start, the second at the first interrupt.
        ASSERT_GE(rows.times().size(), 10u) << "tempo " << tempo;
        const double seconds = static_cast<double>(rows.times()[9] - rows.times()[1]) / pc::Second;
        EXPECT_NEAR(seconds / 8, tick, 0.02 * tick) << "tempo " << tempo;
    }
}

// Notes on all 32 channels at speed 1 and tempo 255 on a bus twice as slow
// as an ISA cycle, as the card's I/O delays make it on a real 386: a row of
// notes, on every `rowStep`-th row, takes longer than the tick (but less
// than two).
// With `tempoAtFirstRow`, the first row also sets the tempo it already has.
std::vector<uint8_t> HeavyRowsModule(int rowStep, bool tempoAtFirstRow = false) {
    music_test::Pattern pattern;
    for (int row = 0; row < 64; row += rowStep) {
        for (int c = 0; c < 32; ++c) {
            music_test::Cell cell = music_test::On(c).Note(music_test::NoteByte(4, c % 12), 1);
            if (tempoAtFirstRow && row == 0 && c == 0) cell.Command('T', 255);
            pattern.At(row, cell);
        }
    }
    auto plan = gus_test::PlanWith({{.sample = gus_test::Ramp(2000), .loopEnd = 2000, .looped = true}}, pattern);
    plan.channelSettings.clear();
    for (int c = 0; c < 32; ++c) plan.channelSettings.push_back(static_cast<uint8_t>(c % 16));
    plan.speed = 1;
    plan.tempo = 255;
    return music_test::BuildS3m(plan).bytes;
}

constexpr pc::Time SlowPortAccess = 2 * pc::Microsecond;

struct Played {
    int rows;
    int deepestHandler;  // the card's handlers running at once, at most
    pc::Time longestHandler;
    bool aborted;
};

constexpr pc::Time TickAtTempo255 = 2 * 62 * 80 * pc::Microsecond;

Played PlayFor(const std::vector<uint8_t>& module, pc::Time portAccess, pc::Time span) {
    pc::MachineConfig config = gus_test::MachineWith(module);
    config.profile.portAccess = portAccess;
    pc::Machine m(config);
    Played played{0, 0, 0, false};
    int running = 0;
    static char key;
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        music::MusicCall(music::MusicFunction::StartPlayback);
        const pc::FarAddress handler = m.ReadVector(gus_test::CardVector);
        m.WriteVector(gus_test::CardVector, m.RegisterHandler(
                                                [&] {
                                                    played.deepestHandler = std::max(played.deepestHandler, ++running);
                                                    const pc::Time entered = m.now();
                                                    m.CallHandler(handler);
                                                    played.longestHandler =
                                                        std::max(played.longestHandler, m.now() - entered);
                                                    --running;
                                                },
                                                &key));
        const uint16_t rowsBefore = music::RowCounter;
        gus_test::IdleFor(m, span);
        played.rows = music::RowCounter - rowsBefore;
        EXPECT_EQ(music::GusTickRunning, 0);
    });
    played.aborted = m.aborted();
    return played;
}

// A tick that comes due while the last still runs does not run inside it.
TEST(GusTimerInterrupt, TicksThatOutlastTheTimerNeverNestAndTheMusicGoesOn) {
    const Played played = PlayFor(HeavyRowsModule(1), SlowPortAccess, 2 * pc::Second);
    EXPECT_FALSE(played.aborted);
    EXPECT_EQ(played.deepestHandler, 2) << "the tick's own, and one that only counts";
    EXPECT_GT(played.rows, 50) << "of about 200 at full speed";
}

// A tempo in the first row starts the timer before the card's handler is in
// place; when that row outlasts the timer's period, the flag the timer
// raises meanwhile must not keep the card's line up for ever.
TEST(GusTimerInterrupt, AFirstRowThatOutlastsTheTimerLeavesItInterrupting) {
    const Played played = PlayFor(HeavyRowsModule(64, true), SlowPortAccess, pc::Second);
    EXPECT_FALSE(played.aborted);
    EXPECT_GT(played.rows, 90) << "of about 100 in a second";
}

// One heavy row now and then: the tick missed while it ran is caught up, so
// the song keeps its time.
TEST(GusTimerInterrupt, ATickMissedNowAndThenIsCaughtUp) {
    const std::vector<uint8_t> module = HeavyRowsModule(32);
    const Played fast = PlayFor(module, pc::Microsecond, 2 * pc::Second);
    const Played slow = PlayFor(module, SlowPortAccess, 2 * pc::Second);
    EXPECT_LT(fast.longestHandler, TickAtTempo255);
    EXPECT_GT(slow.longestHandler, TickAtTempo255) << "a tick came due while the heavy row ran";
    EXPECT_LT(slow.longestHandler, 2 * TickAtTempo255) << "only one tick came due";
    EXPECT_NEAR(slow.rows, fast.rows, 1);
}

TEST(GusTimerInterrupt, AcknowledgesTheCardAndTicksOnEverySecondInterrupt) {
    pc::Machine m(gus_test::MachineWith(gus_test::OneNoteModule()));
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        music::MusicCall(music::MusicFunction::StartPlayback);
        ASSERT_EQ(music::TicksLeftInRow, 6);
        std::vector<int> ticksLeft;
        size_t interrupts = 0;
        log.Clear();
        for (int ms = 0; ms < 100 && ticksLeft.size() < 4; ++ms) {
            m.Idle(pc::Millisecond);
            const size_t now = InterruptTimes(log).size();
            if (now != interrupts) ticksLeft.push_back(music::TicksLeftInRow);
            interrupts = now;
        }
        EXPECT_EQ(ticksLeft, (std::vector<int>{5, 5, 4, 4}));
    });
    const Texts texts = log.Texts();
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(Texts(texts.begin(), texts.begin() + 6),
              (Texts{"out A0 20", "out 20 20", "in P+006", "w8 45 00", "w8 45 04", "r8 8F"}));
}

TEST(GusTimerInterrupt, LeavesTheTimerAloneWhenItHasNotInterrupted) {
    pc::Machine m(gus_test::MachineWith(gus_test::OneNoteModule()));
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        music::StartSequencer();
        const uint16_t ticksLeft = music::TicksLeftInRow;
        log.Clear();
        music::GusTimerInterrupt();
        EXPECT_EQ(music::GusInterruptPhase, 1);
        EXPECT_EQ(music::TicksLeftInRow, ticksLeft - 1);
        log.Clear();
        music::GusTimerInterrupt();
        EXPECT_EQ(music::GusInterruptPhase, 0);
        EXPECT_EQ(music::TicksLeftInRow, ticksLeft - 1);
        EXPECT_EQ(log.Texts(), (Texts{"out A0 20", "out 20 20", "in P+006", "r8 8F"}));
    });
}

}  // namespace
