// The mixed view's pixels 64 at a time by AVX-512's byte permutes, where the
// processor has them: each line's DAC components looked up for 64 pixels in
// a step, summed, saturated and scaled to 8 bits by one more. The same
// pixels as the one-by-one way, which runs everywhere else.
#pragma once
#include "host/view/view_image.h"
#include "pc/display_frame.h"
#include "processor/processor_features.h"

#if PROCESSOR_MAY_HAVE_AVX512

namespace host {

// Whether MixedPixels takes this way: the processor has the permutes and
// tests have not kept it from them.
bool MixedPixelsByPermutes();
// With true, the one-by-one way from then on (for tests of it).
void KeepMixedPixelsFromPermutes(bool keep);

// `frame` in the interleaved layout; `out` sized to its width x height / 3.
void MixPixelsByPermutes(const pc::DisplayFrame& frame, const PixelLayout& layout, ViewImage& out);

}  // namespace host

#endif  // PROCESSOR_MAY_HAVE_AVX512
