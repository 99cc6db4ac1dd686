#include "surfaces/sine_table.h"

#include "platform/program_data.h"

namespace surfaces {

PROGRAM_STATE int32_t SineTable[SineTableSize];

void BuildSineTable() {
    constexpr int32_t Step = 0x3FFFEC43;  // 2^30 cos(2 pi / 2048), rounded
    SineTable[0] = 0x40000000;
    SineTable[1] = Step;
    for (int n = 2; n < SineTableSize; ++n) {
        const int64_t product = int64_t{SineTable[n - 1]} * Step;
        const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(product >> 29));
        SineTable[n] = static_cast<int32_t>(static_cast<uint32_t>(scaled) - static_cast<uint32_t>(SineTable[n - 2]));
    }
}

}  // namespace surfaces
