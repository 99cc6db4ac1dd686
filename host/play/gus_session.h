// trichrome-play on the Gravis UltraSound: the card's timer runs the
// sequencer inside its interrupt, so the program entry only lets time pass.
#pragma once
#include <cstdint>
#include <vector>

#include "host/play/play_session.h"

namespace play {

PlayResult PlayOnGus(const std::vector<uint8_t>& module, const PlayOptions& options, const SoundSink& sink);

}  // namespace play
