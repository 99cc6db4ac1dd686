/*
 * Hands the machine's idle time to the window's waiter, cut to whole milliseconds.
 */
#include "host/window_clock.h"

namespace host {

void WindowClock::Sleep(pc::Time span) {
    if (!waiter_) return pc::RealTimePacer::SteadyClock().Sleep(span);
    waiter_(span > 0 ? static_cast<int>(span / pc::Millisecond) : 0);
}

}  // namespace host
