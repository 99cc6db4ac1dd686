#include "effects/blend.h"

#include <cstring>

#include "effects/blend_table.h"
#include "effects/byte_vectors.h"
#include "effects/pixel_words.h"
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

// The weights of the old and the new value, in every 16-bit lane.
struct BlendWeights {
    Words8 keep;
    Words8 take;
};

// Read through volatile: with the weights known, the compiler builds each
// product from shifts and adds, five instructions where one multiply does.
BlendWeights LoadWeights() {
    volatile uint16_t keep = 35, take = 29;
    return BlendWeights{Words8{} + keep, Words8{} + take};
}

// Sixteen components at once, in 16-bit lanes: the even bytes in the lanes'
// low halves, the odd bytes in their high halves, each half on its own.
Words8 BlendedVector(Words8 old, Words8 fresh, const BlendWeights& w) {
    const Words8 even = ((old & 0xFF) * w.keep + (fresh & 0xFF) * w.take) >> 6;
    const Words8 odd = (((old >> 8) * w.keep + (fresh >> 8) * w.take) << 2) & 0xFF00;
    return even | odd;
}

// A palette entry as one little-endian word: red, green, blue, 0.
uint64_t ColourWord(uint8_t colour) {
    uint32_t word;
    std::memcpy(&word, &surfaces::TexturePalette[colour], 4);
    return word;
}

void BlendVectorAt(uint8_t* at, Bytes16 fresh, const BlendWeights& weights) {
    StoreVector(at, BlendedVector(LoadVector<Words8>(at), reinterpret_cast<Words8>(fresh), weights));
}

// Sixteen pixels: three vectors of new colours against the old ones.
void BlendGroup(const uint8_t* colours, uint8_t* out, const BlendWeights& weights) {
    const PixelVectors fresh = PackSixteen([colours](int i) { return ColourWord(colours[i]); });
    BlendVectorAt(out, fresh.part[0], weights);
    BlendVectorAt(out + VectorBytes, fresh.part[1], weights);
    BlendVectorAt(out + 2 * VectorBytes, fresh.part[2], weights);
}

static_assert(surfaces::BackgroundBytes % PackedPixels == 0);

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

void BlendBackgroundInVectors() {
    const BlendWeights weights = LoadWeights();
    for (int i = 0; i < surfaces::BackgroundBytes; i += PackedPixels) {
        BlendGroup(&surfaces::BackgroundBuffer[i], &surfaces::RgbBuffer[3 * i], weights);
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
