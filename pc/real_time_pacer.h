// Keeps emulated time from running ahead of the host clock in the window:
// ahead, the CPU thread sleeps; behind by more than a moment, the pacer
// lets emulated time jump ahead, as on a slow PC.
#pragma once
#include "pc/clock.h"

namespace pc {

class RealTimePacer {
public:
    // The host's clock as the pacer reads it, and its way to wait: by
    // default the steady clock and a sleep of the calling thread. A web
    // page's must give the browser its turn, so Sleep is also called (for no
    // time) when emulated time jumps ahead, which a slow host does without
    // ever waiting.
    class HostClock {
    public:
        virtual ~HostClock() = default;
        virtual Time Now() = 0;  // from any origin, in emulated time's units
        virtual void Sleep(Time span) = 0;
    };
    // The steady clock and a sleep of the calling thread.
    static HostClock& SteadyClock();

    // How often the machine asks, in emulated time.
    static constexpr Time CheckInterval = Millisecond;
    // How far ahead emulated time may be before the thread sleeps: then for
    // the whole lead, so that it wakes about a hundred times a second, not a
    // thousand (each wake-up costs the host more than the emulation between
    // them). The sound's latency is several times this lead.
    static constexpr Time Tolerance = 8 * Millisecond;
    // How far behind the host clock the machine may fall before it jumps.
    static constexpr Time MaxLag = 100 * Millisecond;

    RealTimePacer();
    explicit RealTimePacer(HostClock& clock) : clock_(&clock) {}

    // Emulated time `now` and the host clock's present go together from here;
    // also after the host held the machine: real time goes on from `now`.
    void Start(Time now);
    // Returns the emulated time to continue from (>= now).
    Time Pace(Time now);
    Time nextCheck() const { return nextCheck_; }

private:
    HostClock* clock_;
    Time hostStart_ = 0;
    Time emulatedStart_ = 0;
    Time nextCheck_ = 0;
};

}  // namespace pc
