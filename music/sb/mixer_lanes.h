// Whether the machine has SSE2's eight 16-bit lanes, as every x86-64 has:
// the mixer then clears and converts its sums eight at a time, and, where
// the processor also has AVX2 (shuffled_steps.h), runs its steps in lanes.
// The real-mode and browser builds keep the plain code alone.
#pragma once

#if defined(__SSE2__)
#define MUSIC_MIXER_LANES 1
#else
#define MUSIC_MIXER_LANES 0
#endif
