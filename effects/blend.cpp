#include "effects/blend.h"

#include "display/rgb_buffer.h"
#include "effects/background_buffer.h"
#include "effects/blend_table.h"
#include "effects/texture.h"

namespace effects {

namespace {

uint8_t Blended(uint8_t old, uint8_t value) {
    return BlendTable[old * BlendColumns + value];
}

}  // namespace

void BlendBackground() {
    uint8_t* pixel = display::RgbBuffer;
    for (int i = 0; i < BackgroundBytes; ++i, pixel += 3) {
        // All reads before the writes: a byte store could alias any table,
        // which would force the compiler to read them again.
        const PaletteEntry colour = TexturePalette[BackgroundBuffer[i]];
        const uint8_t red = Blended(pixel[0], colour.red);
        const uint8_t green = Blended(pixel[1], colour.green);
        const uint8_t blue = Blended(pixel[2], colour.blue);
        pixel[0] = red;
        pixel[1] = green;
        pixel[2] = blue;
    }
}

}  // namespace effects
