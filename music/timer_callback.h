// Function 9 of MusicCall: a routine of the caller's on IRQ 0 at a rate of
// its choice. It takes over the timer that the show's frame timer uses.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

namespace music {

// Rates below 19 Hz need a divisor beyond 16 bits; they get the timer's
// slowest rate (divisor 65,536, about 18.2 Hz).
void InstallTimerCallback(platform::InterruptHandler routine, uint16_t rate);

}  // namespace music
