// Colour mix of the feedback blend: 35/64 of the old value, 29/64 of the new.
#pragma once
#include <cstdint>

namespace effects {

constexpr int BlendLevels = 64;    // rows: old component 0..63
constexpr int BlendColumns = 256;  // columns: new component; 64..255 stay 0

// Row old, column new holds min(63, (35 old + 29 new) >> 6).
extern uint8_t BlendTable[BlendLevels * BlendColumns];

// The same mixes, row new and column old, both 0..63: the plain blend finds
// a row's start in a table of its own and adds the old value to it.
extern uint8_t BlendTableByNew[BlendLevels * BlendLevels];

// Both tables.
void BuildBlendTable();

}  // namespace effects
