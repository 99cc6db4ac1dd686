// The glow's sums for a whole sprite row at once, its lifts looked up by
// byte permutes: where the processor has them (effects/byte_permutes.h).
#pragma once

#include "effects/byte_permutes.h"

#if PROCESSOR_MAY_HAVE_AVX512

#include "assets/glows/glow_sprite_table.h"

namespace effects {

// For the columns [first, end) of the sprite row of intensities: each
// component of the pixels at glow column h, RgbBuffer offset offsets[t] +
// 3 h for each target t, becomes min(63, component + lift), the lifts of
// each intensity given as pixel words (red, green, blue, 0), each component
// at most 63. Columns of intensity 0 are left as they are.
void AddSpriteRowByPermutes(const uint8_t* intensities, int first, int end,
                            const uint32_t (&lifts)[assets::GlowIntensityLevels], const int* offsets, int targets);

}  // namespace effects

#endif  // PROCESSOR_MAY_HAVE_AVX512
