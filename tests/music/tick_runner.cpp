/*
 * Calls Tick directly and detects a new row by a changed RowCounter; testing for inequality keeps
 * working when the 16-bit counter wraps to 0.
 */
#include "tests/music/tick_runner.h"

#include "music/player_state.h"
#include "music/sequencer.h"

namespace music_test {

void RunTicks(uint32_t count) {
    for (uint32_t tick = 0; tick < count; ++tick) music::Tick();
}

uint32_t TickUntilNewRow(uint32_t limit) {
    const uint16_t rowsBefore = music::RowCounter;
    uint32_t ticks = 0;
    while (ticks < limit) {
        music::Tick();
        ++ticks;
        if (music::RowCounter != rowsBefore) break;
    }
    return ticks;
}

}  // namespace music_test
