// The steps of a run 16 or 32 frames at a time: the frames' bytes picked
// out of 16-byte windows by a byte shuffle and scaled in vector lanes, on
// machines with AVX2, which the program asks the processor about as it
// runs. They leave the same sums and position as the steps one at a time.
#pragma once
#include <cstdint>

#include "music/sb/mixer_lanes.h"
#include "music/sb/voice_steps.h"

namespace music {

#if MUSIC_MIXER_LANES
// Bytes that a window may read past the last one a step takes.
constexpr uint32_t ShuffleReach = 15;

// Whether the processor and the system run AVX2; asked once.
bool MachineShuffles();

// n steps from `bytes`, which begin at the voice's whole position and reach
// ShuffleReach beyond the last byte the steps take; the voice's scale is a
// row of VolumeTables. False, with nothing done, for a step too long for
// four frames to fit a window.
bool StepThroughShuffled(Voice& voice, const uint8_t* bytes, uint16_t n);
#else
constexpr uint32_t ShuffleReach = 0;
#endif

}  // namespace music
