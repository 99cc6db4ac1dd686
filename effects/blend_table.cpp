/*
 * Fills both blend tables in one pass, storing a mix by old value and, for new values below 64,
 * also by new value.
 */
#include "effects/blend_table.h"

#include "platform/program_data.h"

namespace effects {

PROGRAM_STATE uint8_t BlendTable[BlendLevels * BlendColumns];
PROGRAM_STATE uint8_t BlendTableByNew[BlendLevels * BlendLevels];

void BuildBlendTable() {
    for (int old = 0; old < BlendLevels; ++old) {
        for (int value = 0; value < BlendColumns; ++value) {
            int mixed = 0;
            if (value < BlendLevels) {
                // Old 10 and new 40 give 1510 >> 6 = 23.
                mixed = (35 * old + 29 * value) >> 6;
                if (mixed > 63) mixed = 63;
            }
            BlendTable[old * BlendColumns + value] = static_cast<uint8_t>(mixed);
            if (value < BlendLevels) BlendTableByNew[value * BlendLevels + old] = static_cast<uint8_t>(mixed);
        }
    }
}

}  // namespace effects
