// The sequencer: ticks, rows, and the song's time structure.
#pragma once
#include <cstdint>

namespace music {

// One tick; the output driver calls it once per tick. The last tick of a
// row reads the next row.
void Tick();

// Reads the next row: counts it in RowCounter, parses its cells, applies a
// pattern loop and moves on.
void NewRow();

// SamplesPerTick and SamplesLeftInTick from MixRate and TicksPerSecond;
// TicksLeftInRow from Speed.
void SetTickLength();

// After a row's cells: jumps back to the loop start while passes remain.
// `readOffset` is where the next row's data begin, and may be replaced.
void ApplyPatternLoop(uint16_t& readOffset);

// What the start of playback does: the first row at once, then the tick
// length.
void StartSequencer();

}  // namespace music
