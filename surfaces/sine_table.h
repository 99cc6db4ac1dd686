// Cosine values of scale 2^30 for 2048 steps per turn, built by a recurrence.
#pragma once
#include <cstdint>

namespace surfaces {

constexpr int SineTableSize = 2048;

// Entry n is close to 2^30 cos(2 pi n / 2048); index it with (n & 2047).
// Entry n + 512 gives minus the sine. The recurrence's drift is part of the
// values that the renderers rely on.
extern int32_t SineTable[SineTableSize];

void BuildSineTable();

}  // namespace surfaces
