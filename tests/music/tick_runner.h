// Running the sequencer without an output device: for row logs, tests and
// measurements.
#pragma once
#include <cstdint>

namespace music_test {

void RunTicks(uint32_t count);

// Ticks until a new row has been started, at most `limit` ticks. Returns the
// ticks run.
uint32_t TickUntilNewRow(uint32_t limit);

}  // namespace music_test
