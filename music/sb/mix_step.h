// One mixing step: new sound for `count` bytes of DmaBuffer from `start`,
// running the sequencer's ticks where the mixed output reaches them.
#pragma once
#include <cstdint>

namespace music {

// A tick runs exactly when SamplesPerTick frames have been mixed since the
// previous one, across steps; a step that ends on a tick boundary leaves
// the tick to the next. start + count must not exceed the buffer.
void MixStep(uint16_t start, uint16_t count);

// Frames mixed since the program began, brought up to each tick as it runs:
// where in the output a row that the tick starts begins, for a host that
// follows the song. It wraps after 2^32 frames.
extern uint32_t FramesMixed;

}  // namespace music
