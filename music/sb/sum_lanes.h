// The mixer's sums into output bytes eight at a time in SSE2's lanes, as
// ClipTable and its clip of sums beyond the table give them: the ramp's
// division done in single floats, which are exact for it (a quotient below
// 256 of numbers below 2^19 rounds no nearer than 1/2048 to the next whole
// number).
#pragma once
#include <cstdint>

#include "music/sb/mixer_lanes.h"

namespace music {

#if MUSIC_MIXER_LANES
// The bytes of the first count - count % 8 sums; returns how many.
uint16_t ConvertSumsInLanes(const uint16_t* sums, uint8_t* to, uint16_t count);
#endif

}  // namespace music
