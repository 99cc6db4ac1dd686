// The per-frame routine of the frame timer: the palette fader, which scales
// colours 0..191 towards black, and the row clock of a show without sound.
#pragma once
#include <cstdint>

namespace display {

constexpr int16_t BrightnessLimit = 16384;

// Written by the show script between frames, read and changed by the
// interrupt; each store of the script's is one instruction.
extern volatile int16_t Brightness;
extern volatile int16_t FadeStep;

// Sets the level that the fader goes on from. The interrupt may come between
// any two instructions and leaves the level alone while the step is 0, so
// the step is stopped before the level is stored; the caller sets the new
// step afterwards.
void SetBrightness(int16_t level);
extern uint8_t BrightnessRamp[64];

// Entry i is min(i, 63): clamps sums of colour components.
extern uint8_t SaturationTable[256];
void BuildSaturationTable();

void PerFrameRoutine();

}  // namespace display
