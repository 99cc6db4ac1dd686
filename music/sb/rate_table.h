// The output rates the DSP offers, with their time constants
// (256 - 1,000,000 / rate, as the DSP rounds it).
#pragma once
#include <cstdint>

namespace music {

struct RateEntry {
    uint16_t rate;  // bytes per second
    uint8_t timeConstant;
};

constexpr int RateCount = 18;

constexpr RateEntry RateTable[RateCount] = {
    {10000, 0x9C}, {12048, 0xAD}, {14085, 0xB9}, {16129, 0xC2}, {17857, 0xC8}, {20000, 0xCE},
    {22222, 0xD3}, {23809, 0xD6}, {26316, 0xDA}, {27778, 0xDC}, {30303, 0xDF}, {32258, 0xE1},
    {34482, 0xE3}, {35714, 0xE4}, {38461, 0xE6}, {40000, 0xE7}, {41667, 0xE8}, {43478, 0xE9},
};

// An index beyond the table takes its last entry.
constexpr const RateEntry& RateFor(uint8_t index) { return RateTable[index < RateCount ? index : RateCount - 1]; }

}  // namespace music
