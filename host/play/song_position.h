// Where the song is, as the row log names a row: read from the sequencer's
// state as a row starts.
#pragma once
#include <cstdint>

namespace play {

struct RowStart {
    uint64_t frame;  // frames of output before the row began
    int order;
    int pattern;
    int row;
};

// The row that the sequencer reads next, begun at `frame`.
RowStart NextRowStart(uint64_t frame);

}  // namespace play
