// The per-frame routine of the frame timer: the palette fader, which scales
// colours 0..191 towards black, and the row clock of a show without sound.
#pragma once
#include <cstdint>

namespace display {

constexpr int16_t BrightnessLimit = 16384;

// Written by the show script between frames, read by the interrupt.
extern volatile int16_t Brightness;
extern volatile int16_t FadeStep;
extern uint8_t BrightnessRamp[64];

// Entry i is min(i, 63): clamps sums of colour components.
extern uint8_t SaturationTable[256];
void BuildSaturationTable();

void PerFrameRoutine();

}  // namespace display
