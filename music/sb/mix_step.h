// One mixing step: new sound for `count` bytes of DmaBuffer from `start`,
// running the sequencer's ticks where the mixed output reaches them.
#pragma once
#include <cstdint>

namespace music {

// A tick runs exactly when SamplesPerTick frames have been mixed since the
// previous one, across steps; a step that ends on a tick boundary leaves
// the tick to the next. start + count must not exceed the buffer.
void MixStep(uint16_t start, uint16_t count);

}  // namespace music
