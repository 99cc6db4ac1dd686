#include "effects/blend.h"

#include "effects/blend_table.h"
#include "effects/byte_permutes.h"
#include "effects/byte_vectors.h"
#include "platform/program_data.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/texture.h"

namespace effects {

namespace {

// For each colour of the frame's palette, where its components' rows start
// in BlendTableByNew: so that the plain blend's index is one addition, the
// table's scaling by 64 done once per colour instead of once per component.
PROGRAM_STATE uint16_t ColourRows[surfaces::TexturePaletteSize][4];

void PrepareColourRows() {
    for (int c = 0; c < surfaces::TexturePaletteSize; ++c) {
        const surfaces::PaletteEntry& colour = surfaces::TexturePalette[c];
        ColourRows[c][0] = static_cast<uint16_t>(colour.red * BlendLevels);
        ColourRows[c][1] = static_cast<uint16_t>(colour.green * BlendLevels);
        ColourRows[c][2] = static_cast<uint16_t>(colour.blue * BlendLevels);
    }
}

}  // namespace

void BlendBackgroundByTable() {
    PrepareColourRows();
    uint8_t* pixel = surfaces::RgbBuffer;
    for (int i = 0; i < surfaces::BackgroundBytes; ++i, pixel += 3) {
        // Each component stored as soon as it is blended: its row is read
        // once either way, and holding all three first costs registers that
        // a machine with few spends on the stack.
        const uint16_t* rows = ColourRows[surfaces::BackgroundBuffer[i]];
        pixel[0] = BlendTableByNew[rows[0] + pixel[0]];
        pixel[1] = BlendTableByNew[rows[1] + pixel[1]];
        pixel[2] = BlendTableByNew[rows[2] + pixel[2]];
    }
}

void BlendBackground() {
#if PROCESSOR_MAY_HAVE_AVX512
    if (MachineHasBytePermutes()) {
        BlendBackgroundByPermutes();
        return;
    }
#endif
    if (EFFECTS_WIDE_VECTORS) {
        BlendBackgroundInVectors();
    } else {
        BlendBackgroundByTable();
    }
}

}  // namespace effects
