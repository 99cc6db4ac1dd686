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

// Time of the n-th cycle of a clock of `hertz`, exact (no accumulated drift),
// rounded up so that CyclesAt(CycleTime(n)) is n.
constexpr Time CycleTime(uint64_t cycle, uint64_t hertz) {
    return static_cast<Time>((static_cast<unsigned __int128>(cycle) * Second + hertz - 1) / hertz);
}

// Number of whole cycles of a clock of `hertz` completed by time t.
constexpr uint64_t CyclesAt(Time t, uint64_t hertz) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t) * hertz / Second);
}

}  // namespace pc
