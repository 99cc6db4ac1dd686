// Emulated time: a 64-bit count of picoseconds since the machine was reset.
#pragma once
#include <cstdint>

namespace pc {

using Time = uint64_t;

constexpr Time Picosecond = 1;
constexpr Time Nanosecond = 1000;
constexpr Time Microsecond = 1000 * Nanosecond;
constexpr Time Millisecond = 1000 * Microsecond;
constexpr Time Second = 1000 * Millisecond;

// Time of the n-th cycle of a clock of `hertz` (below 10^13), exact (no
// accumulated drift), rounded up so that CyclesAt(CycleTime(n)) is n:
// n x Second / hertz in 64-bit steps, whole multiples of `hertz` first, then
// the rest a million picoseconds at a time.
constexpr Time CycleTime(uint64_t cycle, uint64_t hertz) {
    constexpr uint64_t Million = 1000000;
    const uint64_t millions = cycle % hertz * Million;  // the rest, in millionths of a cycle
    const uint64_t rest = millions % hertz * Million;
    return cycle / hertz * Second + millions / hertz * Million + (rest + hertz - 1) / hertz;
}

// Number of whole cycles of a clock of `hertz` (below 10^13) completed by
// time t: t x hertz / Second, rounded down, in 64-bit steps that divide by
// constants (a status port read asks it at every poll). Whole seconds first,
// then the rest a million picoseconds at a time; the floor of a floor is the
// floor of the whole.
constexpr uint64_t CyclesAt(Time t, uint64_t hertz) {
    constexpr uint64_t Million = 1000000;
    const uint64_t rest = t % Second;
    const uint64_t partial = (rest / Million * hertz + rest % Million * hertz / Million) / Million;
    return t / Second * hertz + partial;
}

}  // namespace pc
