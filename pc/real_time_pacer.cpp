/*
 * Measures how far emulated and host time have each moved since Start took both origins, then
 * sleeps off a lead or returns a later time for the caller to continue from.
 */
#include "pc/real_time_pacer.h"

#include <chrono>
#include <thread>

namespace pc {

namespace {

class SteadyHostClock : public RealTimePacer::HostClock {
public:
    Time Now() override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<Time>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) * Nanosecond;
    }
    void Sleep(Time span) override {
        if (span > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(span / Nanosecond));
    }
};

// It holds no state, so every pacer may share it.
SteadyHostClock steadyClock;

}  // namespace

RealTimePacer::HostClock& RealTimePacer::SteadyClock() { return steadyClock; }

RealTimePacer::RealTimePacer() : clock_(&steadyClock) {}

void RealTimePacer::Start(Time now) {
    hostStart_ = clock_->Now();
    emulatedStart_ = now;
    nextCheck_ = now + CheckInterval;
}

Time RealTimePacer::Pace(Time now) {
    nextCheck_ = now + CheckInterval;
    const Time hostNow = emulatedStart_ + (clock_->Now() - hostStart_);
    // A small lead is left to grow: at 8 ms nothing happens, at 9 ms the thread sleeps the full 9.
    if (now > hostNow + Tolerance) {
        clock_->Sleep(now - hostNow);
    } else if (hostNow > now + MaxLag) {
        // The check set above is already past once time jumps, so it is counted again from the
        // time returned.
        nextCheck_ = hostNow + CheckInterval;
        clock_->Sleep(0);
        return hostNow;
    }
    return now;
}

}  // namespace pc
