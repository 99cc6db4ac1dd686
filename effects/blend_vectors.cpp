#include "effects/blend.h"

#include "effects/byte_vectors.h"
#include "effects/kept_palette.h"
#include "effects/pixel_words.h"
#include "platform/program_data.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/texture.h"

namespace effects {

namespace {

// The TexturePalette as pieces, and the palette they were built from.
PROGRAM_STATE PixelPieces<surfaces::TexturePaletteSize> PalettePieces;
PROGRAM_STATE KeptPalette PiecesPalette;

void PreparePalettePieces() {
    if (!PiecesPalette.Renew()) return;
    BuildPieces(PalettePieces, [](int c) {
        const surfaces::PaletteEntry& e = PiecesPalette.entries[c];
        return uint64_t{e.red} | uint64_t{e.green} << 8 | uint64_t{e.blue} << 16;
    });
}

// old + floor(29 (new - old) / 64) = (35 old + 29 new) >> 6, byte by byte:
// 29 d / 64 is the upper half of d x 256 x 116. Both bytes of a 16-bit lane
// are added at once, since the low byte's sum lies in 0..63 and so carries
// nothing into the high byte.
Bytes16 Blended(Bytes16 old, Bytes16 fresh) {
    const Words8 difference = reinterpret_cast<Words8>(fresh - old);
    const Shorts8 weight = Shorts8{} + 116;
    const Shorts8 even = MultipliedHigh(reinterpret_cast<Shorts8>(difference << 8), weight);
    const Shorts8 odd = MultipliedHigh(reinterpret_cast<Shorts8>(difference & 0xFF00), weight);
    return reinterpret_cast<Bytes16>(reinterpret_cast<Words8>(old) + (reinterpret_cast<Words8>(odd) << 8) +
                                     reinterpret_cast<Words8>(even));
}

void BlendAt(uint8_t* at, Bytes16 fresh) { StoreVector(at, Blended(LoadVector<Bytes16>(at), fresh)); }

static_assert(surfaces::BackgroundBytes % PackedPixels == 0);

}  // namespace

void BlendBackgroundInVectors() {
    PreparePalettePieces();
    for (int i = 0; i < surfaces::BackgroundBytes; i += PackedPixels) {
        const PixelVectors fresh = PackSixteen(PalettePieces, &surfaces::BackgroundBuffer[i]);
        uint8_t* out = &surfaces::RgbBuffer[3 * i];
        BlendAt(out, fresh.part[0]);
        BlendAt(out + VectorBytes, fresh.part[1]);
        BlendAt(out + 2 * VectorBytes, fresh.part[2]);
    }
}

}  // namespace effects
