#include "surfaces/sine_table.h"

#include "platform/program_data.h"

namespace surfaces {

PROGRAM_STATE int32_t SineTable[SineTableSize];

// Entry n + 1 from entries n and n - 1. The recurrence starts from entry -1,
// which equals entry 1, so every entry is written by the same step, through
// an index: the table may lie beyond a 16-bit displacement's reach.
void BuildSineTable() {
    constexpr int32_t Step = 0x3FFFEC43;  // 2^30 cos(2 pi / 2048), rounded
    int32_t previous = Step, current = 0x40000000;
    for (int n = 0; n < SineTableSize; ++n) {
        SineTable[n] = current;
        const int64_t product = int64_t{current} * Step;
        const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(product >> 29));
        const auto next = static_cast<int32_t>(static_cast<uint32_t>(scaled) - static_cast<uint32_t>(previous));
        previous = current;
        current = next;
    }
}

}  // namespace surfaces
