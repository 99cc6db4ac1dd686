#include "effects/blend.h"

#include "effects/blend_table.h"
#include "effects/byte_vectors.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/texture.h"

namespace effects {

namespace {

uint8_t Blended(uint8_t old, uint8_t value) {
    return BlendTable[old * BlendColumns + value];
}

}  // namespace

void BlendBackgroundByTable() {
    uint8_t* pixel = surfaces::RgbBuffer;
    for (int i = 0; i < surfaces::BackgroundBytes; ++i, pixel += 3) {
        // All reads before the writes: a byte store could alias any table,
        // which would force the compiler to read them again.
        const surfaces::PaletteEntry colour = surfaces::TexturePalette[surfaces::BackgroundBuffer[i]];
        const uint8_t red = Blended(pixel[0], colour.red);
        const uint8_t green = Blended(pixel[1], colour.green);
        const uint8_t blue = Blended(pixel[2], colour.blue);
        pixel[0] = red;
        pixel[1] = green;
        pixel[2] = blue;
    }
}

void BlendBackground() {
    if (EFFECTS_WIDE_VECTORS) {
        BlendBackgroundInVectors();
    } else {
        BlendBackgroundByTable();
    }
}

}  // namespace effects
