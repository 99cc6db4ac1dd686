#include "host/play/song_end.h"

#include "music/player_state.h"

namespace play {

bool SongEnd::Reached(const RowStart& start) {
    if (music::Speed == 0) return true;
    if (music::LoopFlags & music::LoopCounting) return false;
    return !visited_.insert({start.order, start.row}).second;
}

}  // namespace play
