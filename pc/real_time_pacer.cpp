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

Time RealTimePacer::Pace(Time now) {
    nextCheck_ = now + CheckInterval;
    const auto hostElapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - hostStart_).count();
    const Time hostNow = emulatedStart_ + static_cast<Time>(hostElapsed) * Nanosecond;
    if (now > hostNow + Millisecond) {
        std::this_thread::sleep_for(std::chrono::nanoseconds((now - hostNow) / Nanosecond));
    } else if (hostNow > now + MaxLag) {
        nextCheck_ = hostNow + CheckInterval;
        return hostNow;
    }
    return now;
}

}  // namespace pc
