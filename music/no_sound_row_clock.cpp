/*
 * Counts display frames from 0 to 4; the fifth call resets the divider and steps RowCounter, which
 * wraps from 65535 to 0.
 */
#include "music/no_sound_row_clock.h"

#include "music/music_call.h"
#include "music/player_state.h"
#include "platform/program_data.h"

namespace music {

PROGRAM_STATE uint8_t RowClockDivider;

namespace {

constexpr uint8_t RowClockFrames = 5;

}  // namespace

void StepNoSoundRowClock() {
    if (!MusicDisabled) return;
    if (++RowClockDivider == RowClockFrames) {
        RowClockDivider = 0;
        RowCounter = static_cast<uint16_t>(RowCounter + 1);
    }
}

}  // namespace music
