// Walks a module's song the way the show's sequencer plays it: the order
// list (0xFE skipped, 0xFF back to the start), 64 rows a pattern, pattern
// breaks and order jumps, speed and tempo commands, up to the first row that
// sets speed 0. Pattern loops and delays are not followed (the show's module
// uses none; the walk reports them).
#pragma once
#include <vector>

#include "tests/assets/module/s3m_reader.h"

namespace module_check {

struct PlayedRow {
    int order = 0, pattern = 0, row = 0;
    int speed = 0, tempo = 0;   // in force while the row plays
    long long startSample = 0;  // output samples before the row, at the mix rate
};

struct SongWalk {
    std::vector<PlayedRow> rows;  // every row started before the speed-0 row
    bool reachedSpeedZero = false;
    PlayedRow speedZeroRow;  // the row that sets speed 0
    bool usesLoopsOrDelays = false;
};

// Each row lasts speed x floor(mixRate / floor(tempo x 50 / 125)) samples.
// Gives up after `rowLimit` rows.
SongWalk WalkSong(const S3m& module, int mixRate, int rowLimit);

}  // namespace module_check
