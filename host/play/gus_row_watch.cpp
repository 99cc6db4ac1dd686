#include "host/play/gus_row_watch.h"

#include "music/player_state.h"

namespace play {

void GusRowWatch::Start(pc::Time now) {
    haveNext_ = false;
    lastEntry_ = now;
    // Start reads its row itself, before the first interrupt comes.
    counted_ = static_cast<uint16_t>(music::RowCounter + 1);
    watching_ = true;
}

void GusRowWatch::See(const pc::PortAccess& access) {
    if (!watching_ || access.port != statusPort_ || access.write) return;
    if (music::RowCounter != counted_ && haveNext_) seen_(next_);
    counted_ = music::RowCounter;
    lastEntry_ = access.time;
    next_ = NextRowStart(frameOf_(access.time));
    haveNext_ = true;
}

}  // namespace play
