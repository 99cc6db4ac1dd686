// A host clock for the real-time pacer that moves only when a test moves it,
// or by the sleeps it is asked for, which it records.
#pragma once
#include <vector>

#include "pc/real_time_pacer.h"

namespace pc {

class FakeHostClock : public RealTimePacer::HostClock {
public:
    Time Now() override { return now; }
    void Sleep(Time span) override {
        sleeps.push_back(span);
        now += span;
    }

    Time now = 123 * Second;  // an origin of its own, unlike emulated time's
    std::vector<Time> sleeps;
};

}  // namespace pc
