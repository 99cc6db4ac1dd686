// The feedback blend of the BackgroundBuffer into the RgbBuffer.
#pragma once

#include "processor/processor_features.h"

namespace effects {

// Each component keeps 35/64 of its old value and takes 29/64 of the new
// colour, so moving things leave trails that fade within a few frames.
// The RgbBuffer's and the TexturePalette's components must lie in 0..63,
// the BlendTable's rows and used columns. Takes the fastest of the ways
// below that the machine has, which give the same bytes.
void BlendBackground();

// One table read per component (BlendTableByNew, which holds the
// BlendTable's mixes).
void BlendBackgroundByTable();

// The same sums in 16-byte vectors: (35 old + 29 new) >> 6 never exceeds 63
// for components in 0..63, so no table and no limit is needed; the new
// colours packed sixteen pixels at a time.
void BlendBackgroundInVectors();

#if PROCESSOR_MAY_HAVE_AVX512
// The same sums 64 bytes at a time, the colours looked up by byte permutes:
// only where the processor has them (effects/byte_permutes.h).
void BlendBackgroundByPermutes();
#endif

}  // namespace effects
