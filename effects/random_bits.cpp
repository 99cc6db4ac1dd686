/*
 * Draws pseudo-random bits by stepping one shared state, so each bit drawn changes what later
 * calls return.
 */
#include "effects/random_bits.h"

#include "platform/program_data.h"

namespace effects {

PROGRAM_STATE uint32_t RandomState = RandomSeed;

uint16_t RandomBits(int n) {
    uint16_t result = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t out = RandomState & 1u;
        const uint32_t feedback = ((RandomState >> 10) ^ (RandomState >> 15)) & 1u;
        RandomState = (RandomState >> 1) | (feedback << 31);
        // Beyond 16 bits, the earliest drawn fall off the top.
        result = static_cast<uint16_t>((result << 1) | out);
    }
    return result;
}

}  // namespace effects
