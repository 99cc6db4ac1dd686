// Keeps emulated time from running ahead of the host clock in the window:
// ahead, the CPU thread sleeps; behind by more than a moment, the pacer
// lets emulated time jump ahead, as on a slow PC.
#pragma once
#include <chrono>
#include <functional>

#include "pc/clock.h"

namespace pc {

// How the host waits for its clock to catch up; by default the thread
// sleeps. A web page's must give the browser its turn, so it is also asked
// (for no time) when emulated time jumps ahead, which a slow host does
// without ever waiting.
using HostWait = std::function<void(std::chrono::nanoseconds)>;

class RealTimePacer {
public:
    void SetWait(HostWait wait) { wait_ = std::move(wait); }
    // Also after the host held the machine: real time goes on from `now`.
    void Start(Time now);
    // Returns the emulated time to continue from (>= now).
    Time Pace(Time now);
    Time nextCheck() const { return nextCheck_; }
    // How far behind the host clock the machine is allowed to fall before it jumps.
    static constexpr Time MaxLag = 100 * Millisecond;

private:
    using Clock = std::chrono::steady_clock;
    void Wait(std::chrono::nanoseconds duration);

    HostWait wait_;
    Clock::time_point hostStart_;
    Time emulatedStart_ = 0;
    Time nextCheck_ = 0;
};

}  // namespace pc
