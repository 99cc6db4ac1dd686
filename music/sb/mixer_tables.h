// The software mixer's tables: sample bytes scaled by volume, and the
// conversion of 16-bit sums into output bytes.
#pragma once
#include <cstdint>

#include "music/sb/mixer_lanes.h"

namespace music {

constexpr int VolumeLevels = 65;  // 0..64
constexpr int SumLevels = 2048;
constexpr uint16_t SumZero = 1024;

// [v][i] = (i - 128) x v / 64, truncated toward zero.
extern int8_t VolumeTables[VolumeLevels][256];
// [j]: the output byte for the sum j, with the slope of Amplification.
extern uint8_t ClipTable[SumLevels];

// The sums that ClipTable's slope spans: `width` of them from `low` on,
// below them 0, from them on 255.
struct ClipRamp {
    uint16_t low;
    uint16_t width;
};

#if MUSIC_MIXER_LANES
// The ramp that ClipTable was last built with, for the conversion in lanes.
extern ClipRamp ClipTableRamp;
#endif

void BuildVolumeTables();
// From Amplification and StereoOutput.
void BuildClipTable();

}  // namespace music
