// Keeps emulated time from running ahead of the host clock in the window:
// ahead, the CPU thread sleeps; behind by more than a moment, the pacer
// lets emulated time jump ahead, as on a slow PC.
#pragma once
#include <chrono>

#include "pc/clock.h"

namespace pc {

class RealTimePacer {
public:
    void Start(Time now);
    // Returns the emulated time to continue from (>= now).
    Time Pace(Time now);
    Time nextCheck() const { return nextCheck_; }
    // How far behind the host clock the machine is allowed to fall before it jumps.
    static constexpr Time MaxLag = 100 * Millisecond;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point hostStart_;
    Time emulatedStart_ = 0;
    Time nextCheck_ = 0;
};

}  // namespace pc
