#include "pc/real_time_pacer.h"

#include <thread>

namespace pc {

namespace {
constexpr Time CheckInterval = 500 * Microsecond;
}

void RealTimePacer::Start(Time now) {
    hostStart_ = Clock::now();
    emulatedStart_ = now;
    nextCheck_ = now + CheckInterval;
}

void RealTimePacer::Wait(std::chrono::nanoseconds duration) {
    if (wait_) {
        wait_(duration);
    } else if (duration.count() > 0) {
        std::this_thread::sleep_for(duration);
    }
}

Time RealTimePacer::Pace(Time now) {
    nextCheck_ = now + CheckInterval;
    const auto hostElapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - hostStart_).count();
    const Time hostNow = emulatedStart_ + static_cast<Time>(hostElapsed) * Nanosecond;
    if (now > hostNow + Millisecond) {
        Wait(std::chrono::nanoseconds((now - hostNow) / Nanosecond));
    } else if (hostNow > now + MaxLag) {
        nextCheck_ = hostNow + CheckInterval;
        Wait(std::chrono::nanoseconds(0));
        return hostNow;
    }
    return now;
}

}  // namespace pc
