// The volume at which each channel sounds, tick by tick, as the show's
// sequencer sets it (an instrument's default volume, the volume column, the
// D slide), and the moments where that volume jumps or the channel's note is
// cut by the next one. Our mixer has no volume ramping: each such moment is
// a step in the output, as large as the sound times the change.
#pragma once
#include <vector>

#include "tests/assets/module/s3m_reader.h"
#include "tests/assets/module/song_walk.h"

namespace module_check {

struct GainChange {
    int channel = 0;
    int playedRow = 0;  // index into the walk's rows
    int tick = 0;       // 0: where the row starts; k: after the row's k-th tick call
    int before = 0, after = 0;
    bool cut = false;    // a new note or a note-off ends the sounding note (heard at `before`)
    int instrument = 0;  // 1-based, of the note that sounded before
};

// Every change of every channel's gain in playing order, per channel.
std::vector<GainChange> ChannelGainChanges(const S3m& module, const SongWalk& walk);

}  // namespace module_check
