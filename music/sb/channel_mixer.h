// Mixing the channels into MixBuffer: each channel's sample bytes, scaled
// through VolumeTables, are added to the sums, in runs planned so that the
// step itself tests nothing.
#pragma once
#include <cstdint>

namespace music {

constexpr uint16_t MixBufferEntries = 4096;

// Sums of one mixing step, one per output byte (stereo: left, right);
// SumZero is silence.
extern uint16_t MixBuffer[MixBufferEntries];

// Mixes channels 0 .. ChannelCount - 1 for `frames` frames into MixBuffer,
// starting at frame `cursor` (one sum per frame in mono, two in stereo).
void MixChannels(uint16_t cursor, uint16_t frames);

}  // namespace music
