// Reading one packed row of cells into the channels.
#pragma once
#include <cstdint>

namespace music {

// A row stops after this many cells even without its zero byte, so that
// data that are not a pattern cannot hold the sequencer in one row. Rows of
// real modules have at most one cell per channel.
constexpr int MaxCellsPerRow = 256;

// Clears VibratoThisRow in every channel, then reads the cells that begin
// at `offset` in the pattern at paragraph `pattern`, each with its
// command's work at tick 0. Returns the offset after the row.
uint16_t ParseRow(uint16_t pattern, uint16_t offset);

}  // namespace music
