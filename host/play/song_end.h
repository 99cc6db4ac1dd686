// When trichrome-play's song is over, without --seconds.
#pragma once
#include <set>
#include <tuple>

#include "host/play/song_position.h"

namespace play {

// The end of the song: a row that has been played before comes again
// (other than by a pattern loop's next pass), or a speed of 0 holds the
// song on its row.
class SongEnd {
public:
    // Right after the row has been read.
    bool Reached(const RowStart& start);

private:
    std::set<std::tuple<int, int, int>> visited_;  // order, row, pass of a running loop
};

}  // namespace play
