#include "host/window_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

using pc::Millisecond;
using pc::RealTimePacer;

// The window looks at its events whenever the machine waits for real time,
// for as long as the machine is ahead, and also when it jumps ahead
// because it fell behind, so that a slow machine still answers the window.
TEST(WindowClock, TheWindowWaitsForItsEventsWhileTheMachineIsAheadAndLooksAtThemWhenItJumps) {
    struct Case {
        const char* name;
        pc::Time startAt;  // emulated time when real time starts
        pc::Time paceAt;   // emulated time at the pacer's check
        int fewestMs;      // the waits the window is given
        int mostMs;
    };
    const Case cases[] = {
        {"ahead by 50 ms", 0, 50 * Millisecond, 40, 50},
        {"behind by a second", 1000 * Millisecond, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowClock clock;
        std::vector<int> waits;
        clock.SetWaiter([&](int ms) { waits.push_back(ms); });
        RealTimePacer pacer(clock);
        pacer.Start(c.startAt);
        pacer.Pace(c.paceAt);
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_GE(waits[0], c.fewestMs);
        EXPECT_LE(waits[0], c.mostMs);
    }
}

}  // namespace
}  // namespace host
