// Where the song is, as the row log names a row: read from the sequencer's
// state between rows.
#pragma once
#include <cstdint>

namespace play {

struct RowStart {
    uint64_t frame;  // output frames mixed before the row began
    int order;
    int pattern;
    int row;
};

// The row that the sequencer's next new-row step reads, at `frame`.
RowStart NextRowStart(uint64_t frame);

// How many output frames lie behind the last tick: the tick happened at
// the mixed total less this.
uint64_t FramesSinceLastTick();

}  // namespace play
