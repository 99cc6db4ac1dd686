// The RowCounter of a show without sound. With no sound device chosen the
// music system is disabled and plays no rows, so the frame timer steps the
// counter instead, one row every fifth display frame, and the show script's
// row waits still end.
#pragma once
#include <cstdint>

namespace music {

extern uint8_t RowClockDivider;  // display frames since the last row, 0..4

// Called once per display frame; does nothing unless MusicDisabled.
void StepNoSoundRowClock();

}  // namespace music
