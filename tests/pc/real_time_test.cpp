// The machine in real time: it waits through the host's wait when it runs
// ahead of the clock, jumps ahead when it has fallen behind, and goes on
// without a jump after the host held it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "pc/machine.h"

namespace pc {
namespace {

using std::chrono::nanoseconds;

struct RealTimeMachine {
    std::vector<nanoseconds> waits;
    Machine machine{[this] {
        MachineConfig config;
        config.realTime = true;
        config.hostWait = [this](nanoseconds d) { waits.push_back(d); };
        return config;
    }()};
};

// Longer than the lag the pacer forgives.
constexpr auto Stall = std::chrono::milliseconds(150);

TEST(RealTime, AheadOfTheClockTheMachineAsksTheHostToWaitForItsLead) {
    RealTimeMachine r;
    r.machine.Run([&] {
        for (int i = 0; i < 300; ++i) r.machine.Idle(Millisecond);
    });
    ASSERT_FALSE(r.waits.empty());
    for (const nanoseconds d : r.waits) {
        EXPECT_GT(d.count(), 0);
        EXPECT_LE(d, std::chrono::milliseconds(300)) << "never more than the machine ran ahead";
    }
}

TEST(RealTime, BehindTheClockTimeJumpsAheadAndTheHostGetsItsTurn) {
    RealTimeMachine r;
    r.machine.Run([&] {
        std::this_thread::sleep_for(Stall);
        r.machine.Idle(Millisecond);
    });
    EXPECT_GE(r.machine.now(), 150 * Millisecond);
    ASSERT_FALSE(r.waits.empty());
    EXPECT_EQ(r.waits.front().count(), 0);
}

TEST(RealTime, AfterTheHostHeldTheMachineTimeGoesOnWithoutAJump) {
    RealTimeMachine r;
    r.machine.Run([&] {
        std::this_thread::sleep_for(Stall);
        r.machine.ResumeRealTime();
        r.machine.Idle(Millisecond);
    });
    EXPECT_LT(r.machine.now(), RealTimePacer::MaxLag);
}

}  // namespace
}  // namespace pc
