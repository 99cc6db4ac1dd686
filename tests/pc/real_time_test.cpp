// The machine in real time, on a host clock the test moves: it waits through
// the host's clock when it runs ahead, jumps ahead (giving the host its turn)
// when it has fallen behind, and goes on without a jump after the host held it.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "tests/pc/fake_host_clock.h"

namespace pc {
namespace {

struct RealTimeMachine {
    FakeHostClock host;
    Machine machine{[this] {
        MachineConfig config;
        config.realTime = true;
        config.hostClock = &host;
        return config;
    }()};
};

// Longer than the lag the pacer forgives.
constexpr Time Stall = RealTimePacer::MaxLag + 50 * Millisecond;

TEST(RealTime, AheadOfTheClockTheMachineAsksTheHostToWaitForItsLead) {
    RealTimeMachine r;
    r.machine.Run([&] {
        for (int i = 0; i < 300; ++i) r.machine.Idle(Millisecond);
    });
    ASSERT_FALSE(r.host.sleeps.empty());
    Time slept = 0;
    for (const Time span : r.host.sleeps) {
        EXPECT_GT(span, 0u);
        slept += span;
    }
    EXPECT_LE(slept, r.machine.now()) << "never more than the machine ran ahead";
    EXPECT_GE(slept + RealTimePacer::Tolerance + RealTimePacer::CheckInterval, r.machine.now());
}

TEST(RealTime, BehindTheClockTimeJumpsAheadAndTheHostGetsItsTurn) {
    RealTimeMachine r;
    r.machine.Run([&] {
        r.host.now += Stall;
        r.machine.Idle(Millisecond);
    });
    EXPECT_GE(r.machine.now(), Stall);
    ASSERT_FALSE(r.host.sleeps.empty());
    EXPECT_EQ(r.host.sleeps.front(), 0u);
}

TEST(RealTime, AfterTheHostHeldTheMachineTimeGoesOnWithoutAJump) {
    RealTimeMachine r;
    r.machine.Run([&] {
        r.host.now += Stall;
        r.machine.ResumeRealTime();
        r.machine.Idle(Millisecond);
    });
    EXPECT_LT(r.machine.now(), RealTimePacer::MaxLag);
}

}  // namespace
}  // namespace pc
