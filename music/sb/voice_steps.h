// The steps of one run of a channel: fetch a sample byte, scale it through
// the volume table, add it to a sum, advance the position. A run has no end
// test; the channel mixer plans runs so that it needs none.
#pragma once
#include <cstdint>

namespace music {

// A channel as its steps see it: the play position as one 16.16 number,
// which advances by Step with the fraction's carry, wrapping at 16 bits.
struct Voice {
    uint16_t sample;    // paragraph of the sample bytes
    uint32_t position;  // Position in the high half, PositionFraction in the low
    uint32_t step;
    const int8_t* scale;  // the channel's row of VolumeTables
    uint16_t* sum;        // where the next frame adds
    int stride;           // sums per frame
};

inline uint16_t WholePosition(const Voice& voice) { return static_cast<uint16_t>(voice.position >> 16); }

// n steps; the voice's position and sum move on. The voice's scale is a row
// of VolumeTables.
void RunSteps(Voice& voice, uint16_t n);

// The two ways that RunSteps chooses between where the machine may shuffle
// bytes (shuffled_steps.h), for comparing them: the same sums and position.
void RunPlainSteps(Voice& voice, uint16_t n);
void RunShuffledSteps(Voice& voice, uint16_t n);  // only where MachineShuffles()

}  // namespace music
