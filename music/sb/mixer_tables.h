// The software mixer's tables: sample bytes scaled by volume, and the
// conversion of 16-bit sums into output bytes.
#pragma once
#include <cstdint>

namespace music {

constexpr int VolumeLevels = 65;  // 0..64
constexpr int SumLevels = 2048;
constexpr uint16_t SumZero = 1024;

// [v][i] = (i - 128) x v / 64, truncated toward zero.
extern int8_t VolumeTables[VolumeLevels][256];
// [j]: the output byte for the sum j, with the slope of Amplification.
extern uint8_t ClipTable[SumLevels];

void BuildVolumeTables();
// From Amplification and StereoOutput.
void BuildClipTable();

}  // namespace music
