/*
 * Exercises the clock that fires callbacks when AdvanceTo passes their scheduled time. A slot is
 * registered once and then scheduled, moved or cancelled through its number, holding one pending
 * time at most.
 */
#include "pc/timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

TEST(Timeline, FiresDueEventsInTimeOrderAndLetsHandlersReschedule) {
    Timeline time;
    std::vector<std::pair<char, Time>> fired;
    std::vector<Time> presents;
    // Declared before the handlers because the first captures its own slot number by reference,
    // and AddSlot returns that number only after the lambda exists.
    Timeline::Slot a = 0, b = 0;
    a = time.AddSlot([&](Time t) {
        fired.push_back({'a', t});
        presents.push_back(time.now());
        if (t < 300) time.Schedule(a, t + 100);
    });
    b = time.AddSlot([&](Time t) { fired.push_back({'b', t}); });
    time.Schedule(a, 100);
    time.Schedule(b, 150);
    // One call fires a at 100, b at 150 and a again at 200, since the time set inside the handler
    // is still due; 300 stays pending.
    time.AdvanceTo(250);
    EXPECT_EQ(fired, (std::vector<std::pair<char, Time>>{{'a', 100}, {'b', 150}, {'a', 200}}));
    EXPECT_EQ(presents, (std::vector<Time>{250, 250})) << "the present has moved on before anything fires";
    time.AdvanceTo(1000);
    EXPECT_EQ(fired.size(), 4u);  // a once more, at 300, which does not reschedule
    EXPECT_EQ(time.NextDue(), Timeline::Never);
    EXPECT_EQ(time.now(), 1000u);
}

TEST(Timeline, CancelledAndRescheduledSlotsFireOnlyAtTheirNewTime) {
    Timeline time;
    int count = 0;
    const auto s = time.AddSlot([&](Time) { ++count; });
    time.Schedule(s, 10);
    time.Cancel(s);
    time.AdvanceTo(20);
    EXPECT_EQ(count, 0);
    time.Schedule(s, 30);
    time.Schedule(s, 50);  // later than before: the earlier time is forgotten
    time.AdvanceTo(40);
    EXPECT_EQ(count, 0);
    time.AdvanceTo(50);
    EXPECT_EQ(count, 1);
}

TEST(Timeline, ResetGoesBackToZeroWithNothingDueAndKeepsTheSlots) {
    Timeline time;
    int count = 0;
    const auto s = time.AddSlot([&](Time) { ++count; });
    time.Schedule(s, 500);
    time.AdvanceTo(100);
    time.Reset();
    EXPECT_EQ(time.now(), 0u);
    EXPECT_EQ(time.NextDue(), Timeline::Never);
    // Running past 500 shows that Reset dropped the event.
    time.AdvanceTo(1000);
    EXPECT_EQ(count, 0);
    time.Schedule(s, 1500);
    time.AdvanceTo(1500);
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace pc
