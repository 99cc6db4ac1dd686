/*
 * Names a row from the sequencer's shared state.
 */
#include "host/play/song_position.h"

#include "music/module/module_layout.h"
#include "music/player_state.h"

namespace play {

RowStart NextRowStart(uint64_t frame) {
    // NextOrder is one past this row's order: 5 gives 4.
    const auto order = static_cast<uint16_t>(music::NextOrder - 1);
    return {frame, order, music::OrderEntry(order), music::Row};
}

}  // namespace play
