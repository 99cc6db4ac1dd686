// Row logs: one entry per row started, with the ticks that came before it.
#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

namespace music_test {

struct RowLogEntry {
    int order;
    int pattern;
    int row;
    uint64_t ticksBefore;

    bool operator==(const RowLogEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RowLogEntry& entry);

struct RowLogLimits {
    size_t rows;
    bool stopAtSpeedZero = false;  // end with the row that sets speed 0
};

// Our sequencer on the module already placed at `segment`: loads it, starts
// it and ticks row by row.
std::vector<RowLogEntry> SequencerRowLog(uint16_t segment, RowLogLimits limits);

// libopenmpt on the same file, up to the end of the song or `rows` rows.
// Ticks are measured from the rendered time and the current tempo; each
// row's tempo goes to `tempos` when one is given.
std::vector<RowLogEntry> ReferenceRowLog(const std::vector<uint8_t>& file, size_t rows,
                                         std::vector<int>* tempos = nullptr);

// The first index at which the logs differ within the shorter one, or -1.
long FirstDifference(const std::vector<RowLogEntry>& ours, const std::vector<RowLogEntry>& reference);

}  // namespace music_test
