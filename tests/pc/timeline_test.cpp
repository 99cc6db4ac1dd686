#include "pc/event_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

TEST(EventQueue, FiresDueEventsInTimeOrderAndLetsHandlersReschedule) {
    EventQueue q;
    std::vector<std::pair<char, Time>> fired;
    EventQueue::Slot a = 0, b = 0;
    a = q.AddSlot([&](Time t) {
        fired.push_back({'a', t});
        if (t < 300) q.Schedule(a, t + 100);
    });
    b = q.AddSlot([&](Time t) { fired.push_back({'b', t}); });
    q.Schedule(a, 100);
    q.Schedule(b, 150);
    q.FireDue(250);
    EXPECT_EQ(fired, (std::vector<std::pair<char, Time>>{{'a', 100}, {'b', 150}, {'a', 200}}));
    q.FireDue(1000);
    EXPECT_EQ(fired.size(), 4u);  // a once more, at 300, which does not reschedule
    EXPECT_EQ(q.NextDue(), EventQueue::Never);
}

TEST(EventQueue, CancelledAndRescheduledSlotsFireOnlyAtTheirNewTime) {
    EventQueue q;
    int count = 0;
    const auto s = q.AddSlot([&](Time) { ++count; });
    q.Schedule(s, 10);
    q.Cancel(s);
    q.FireDue(20);
    EXPECT_EQ(count, 0);
    q.Schedule(s, 30);
    q.Schedule(s, 50);  // later than before: the earlier time is forgotten
    q.FireDue(40);
    EXPECT_EQ(count, 0);
    q.FireDue(50);
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace pc
