/*
 * Defines the one ChannelState that the header declares for its users.
 */
#include "music/channel_state.h"

#include "platform/program_data.h"

namespace music {

PROGRAM_STATE ChannelStateArrays ChannelState;

}  // namespace music
