/*
 * Plays a module through libopenmpt and logs each row that starts. Audio is rendered in tiny
 * blocks, and the position is polled after each one; when it changes, the frames rendered for the
 * finished row are converted to ticks and added to the running total.
 */
#include <cmath>
#include <libopenmpt/libopenmpt.hpp>

#include "tests/music/row_log.h"

namespace music_test {

namespace {

constexpr int32_t RenderRate = 48000;
constexpr size_t FramesPerRead = 8;  // far below one tick at any tempo

struct Position {
    int order;
    int pattern;
    int row;
    bool operator==(const Position&) const = default;
};

Position CurrentPosition(const openmpt::module& module) {
    return {module.get_current_order(), module.get_current_pattern(), module.get_current_row()};
}

// A row's ticks from its rendered length at its tempo: a tick lasts
// 2.5 / tempo seconds.
uint64_t RowTicks(uint64_t frames, int32_t tempo) {
    // At tempo 125 a tick is 960 frames, so 5760 frames make 6 ticks. Rounding absorbs the few
    // frames by which polling misplaces a row's start: 5752 frames are 5.99 ticks, still 6.
    return static_cast<uint64_t>(std::llround(static_cast<double>(frames) * tempo / (2.5 * RenderRate)));
}

}  // namespace

std::vector<RowLogEntry> ReferenceRowLog(const std::vector<uint8_t>& file, size_t rows, std::vector<int>* tempos) {
    openmpt::module module(file);
    // Without repeats, read returns 0 frames at the end of the song, which ends the loop.
    module.set_repeat_count(0);
    std::vector<RowLogEntry> log;
    float buffer[FramesPerRead];
    uint64_t ticks = 0;
    uint64_t rowFrames = 0;
    int32_t rowTempo = 0;
    // Matches no real position, so the first block logs the first row.
    Position current{-1, -1, -1};
    for (;;) {
        const size_t frames = module.read(RenderRate, FramesPerRead, buffer);
        if (frames == 0) break;
        const Position now = CurrentPosition(module);
        if (!(now == current)) {
            // Uses the finished row's frames and tempo, so it must run before both are replaced
            // below.
            if (!log.empty()) ticks += RowTicks(rowFrames, rowTempo);
            if (log.size() == rows) break;
            log.push_back({now.order, now.pattern, now.row, ticks});
            current = now;
            rowFrames = 0;
            // Read after the row's first frames, so that a tempo command on the row itself counts.
            rowTempo = module.get_current_tempo();
            if (tempos) tempos->push_back(rowTempo);
        }
        rowFrames += frames;
    }
    return log;
}

}  // namespace music_test
