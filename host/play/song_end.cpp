#include "host/play/song_end.h"

#include "music/player_state.h"

namespace play {

bool SongEnd::Reached(const RowStart& start) {
    if (music::Speed == 0) return true;
    // A loop end with no start loops nothing, though it leaves the count
    // loaded. A loop that runs plays its rows once for each count; a row
    // that comes again with the same count is the song coming round.
    constexpr uint8_t Running = music::LoopStartSet | music::LoopCounting;
    const int pass = (music::LoopFlags & Running) == Running ? music::LoopCount : 0;
    return !visited_.insert({start.order, start.row, pass}).second;
}

}  // namespace play
