// The host clock of a machine that runs on the window's own thread: while
// the machine is ahead of real time, that thread waits for the window's
// events instead of sleeping. One thread runs the show and answers the
// window, so a new screen is drawn where it is made, with no thread to wake
// for it (each wake-up of a thread costs more than drawing a row).
#pragma once
#include <functional>

#include "pc/real_time_pacer.h"

namespace host {

class WindowClock : public pc::RealTimePacer::HostClock {
public:
    // The window's wait for its events, at most `milliseconds` long (0: a
    // look at them only); unset, a plain sleep.
    using Waiter = std::function<void(int milliseconds)>;
    void SetWaiter(Waiter waiter) { waiter_ = std::move(waiter); }

    pc::Time Now() override { return pc::RealTimePacer::SteadyClock().Now(); }
    // Also called for no time when the machine jumps ahead: a machine that
    // falls behind still gives the window its turn.
    void Sleep(pc::Time span) override;

private:
    Waiter waiter_;
};

}  // namespace host
