// Stepping through the order list.
#pragma once
#include <cstdint>

namespace music {

constexpr int32_t NoPatternFound = -1;

// The index of the first entry at or after `from` that names a pattern,
// skipping 0xFE entries; NoPatternFound if 0xFF or the end of the list
// comes first.
int32_t FindPatternEntry(uint16_t from);

// Moves to row 0 of the first pattern from NextOrder on, starting the song
// again from its first pattern at its end.
void AdvanceOrder();

// Moves the song to the first pattern at or after order entry `index`. The
// tick counters and the channels are left alone.
void SetOrder(uint16_t index);

}  // namespace music
