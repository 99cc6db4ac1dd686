#include "pc/real_time_pacer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/pc/fake_host_clock.h"

namespace pc {
namespace {

struct PaceCase {
    const char* name;
    Time emulatedElapsed;  // since Start, at the check
    Time hostElapsed;
    std::vector<Time> sleeps;  // asked for; a jump asks for none, so that the host gets its turn
    Time resume;               // since Start
};

void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

constexpr Time Started = 7 * Second;

class PaceAtACheck : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PaceAtACheck, SleepsWhenAheadAndJumpsWhenFarBehind) {
    const PaceCase c = GetParam();
    FakeHostClock host;
    RealTimePacer pacer(host);
    pacer.Start(Started);
    host.now += c.hostElapsed;
    const Time resume = pacer.Pace(Started + c.emulatedElapsed);
    EXPECT_EQ(resume, Started + c.resume);
    EXPECT_EQ(host.sleeps, c.sleeps);
    EXPECT_EQ(pacer.nextCheck(), resume + RealTimePacer::CheckInterval);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaceAtACheck,
    ::testing::Values(
        PaceCase{"InStep", 50 * Millisecond, 50 * Millisecond, {}, 50 * Millisecond},
        PaceCase{"AheadWithinTolerance",
                 50 * Millisecond + RealTimePacer::Tolerance,
                 50 * Millisecond,
                 {},
                 50 * Millisecond + RealTimePacer::Tolerance},
        PaceCase{"AheadSleepsTheDifference", 80 * Millisecond, 50 * Millisecond, {30 * Millisecond}, 80 * Millisecond},
        PaceCase{"BehindWithinTheLagGoesOn",
                 50 * Millisecond,
                 50 * Millisecond + RealTimePacer::MaxLag,
                 {},
                 50 * Millisecond},
        PaceCase{"FarBehindJumpsToTheHost",
                 50 * Millisecond,
                 50 * Millisecond + RealTimePacer::MaxLag + 1,
                 {0},
                 50 * Millisecond + RealTimePacer::MaxLag + 1}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

// Checks as the machine makes them, for a machine that runs twice as fast
// as the host: after every check it is no further ahead than the tolerance,
// and its sleeps make up the host time it would have been ahead by.
TEST(RealTimePacer, KeepsAFastMachineInStepCheckByCheck) {
    FakeHostClock host;
    const Time hostStart = host.now;
    RealTimePacer pacer(host);
    pacer.Start(0);
    EXPECT_EQ(pacer.nextCheck(), RealTimePacer::CheckInterval);
    Time emulated = 0;
    for (int check = 0; check < 40; ++check) {
        const Time span = pacer.nextCheck() - emulated;
        host.now += span / 2;
        emulated = pacer.Pace(emulated + span);
        const Time hostElapsed = host.now - hostStart;
        ASSERT_GE(emulated, hostElapsed) << check;
        ASSERT_LE(emulated - hostElapsed, RealTimePacer::Tolerance) << check;
    }
    EXPECT_EQ(emulated, 40 * RealTimePacer::CheckInterval) << "a sleep never moves emulated time";
    Time slept = 0;
    for (Time sleep : host.sleeps) slept += sleep;
    EXPECT_GE(slept, emulated / 2 - RealTimePacer::Tolerance);
}

}  // namespace
}  // namespace pc
