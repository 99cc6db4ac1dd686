// The rows that start's first mixing step runs into. In one step the
// driver's state cannot say where each of them began, so they come from the
// sequencer alone, run on a machine of their own over the same frames.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "host/play/song_end.h"
#include "host/play/song_position.h"

namespace play {

struct FirstBuffer {
    std::vector<RowStart> rows;
    RowStart next;                     // the row after them
    uint16_t framesLeftInTick;         // at the buffer's end
    SongEnd songEnd;                   // as the buffer's rows leave it
    std::optional<uint64_t> endFrame;  // when the song ends within them
};

FirstBuffer SequenceFirstBuffer(const std::vector<uint8_t>& module, uint16_t mixRate, uint64_t frames);

}  // namespace play
