#include "effects/blend.h"

#include "effects/byte_permutes.h"

#if PROCESSOR_MAY_HAVE_AVX512

#include "effects/kept_palette.h"
#include "platform/program_data.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/texture.h"

namespace effects {

namespace {

using permutes::GroupPixels;
using permutes::VectorBytes;

// The TexturePalette's reds, greens and blues, 256 of each, and the palette
// they were taken from.
PROGRAM_STATE alignas(VectorBytes) uint8_t PalettePlanes[3][surfaces::TexturePaletteSize];
PROGRAM_STATE KeptPalette PlanesPalette;

void PreparePalettePlanes() {
    if (!PlanesPalette.Renew()) return;
    for (int c = 0; c < surfaces::TexturePaletteSize; ++c) {
        PalettePlanes[0][c] = surfaces::TexturePalette[c].red;
        PalettePlanes[1][c] = surfaces::TexturePalette[c].green;
        PalettePlanes[2][c] = surfaces::TexturePalette[c].blue;
    }
}

// One component of 64 colours: the 7 low bits of each index pick a byte of
// each half of the plane, the top bit the half.
BYTE_PERMUTES inline __m512i Component(const uint8_t* plane, __m512i indices, __mmask64 upperHalf) {
    const __m512i low = _mm512_permutex2var_epi8(_mm512_load_si512(plane), indices, _mm512_load_si512(plane + 64));
    const __m512i high =
        _mm512_permutex2var_epi8(_mm512_load_si512(plane + 128), indices, _mm512_load_si512(plane + 192));
    return _mm512_mask_blend_epi8(upperHalf, low, high);
}

// (35 old + 29 new) >> 6 as the 16-byte blend computes it: old +
// floor(29 (new - old) / 64), the upper half of d x 256 x 116, the two
// bytes of each 16-bit lane at once.
BYTE_PERMUTES inline __m512i Blended(__m512i old, __m512i fresh) {
    const __m512i difference = _mm512_sub_epi8(fresh, old);
    const __m512i weight = _mm512_set1_epi16(116);
    const __m512i even = _mm512_mulhi_epi16(_mm512_slli_epi16(difference, 8), weight);
    const __m512i odd =
        _mm512_mulhi_epi16(_mm512_and_si512(difference, _mm512_set1_epi16(static_cast<short>(0xFF00))), weight);
    return _mm512_add_epi16(_mm512_add_epi16(old, _mm512_slli_epi16(odd, 8)), even);
}

// The pixels first .. first + count - 1, count at most 64.
BYTE_PERMUTES void BlendGroup(int first, int count) {
    const __m512i indices = _mm512_maskz_loadu_epi8(permutes::FirstBytes(count), &surfaces::BackgroundBuffer[first]);
    const __mmask64 upperHalf = _mm512_movepi8_mask(indices);
    const __m512i red = Component(PalettePlanes[0], indices, upperHalf);
    const __m512i green = Component(PalettePlanes[1], indices, upperHalf);
    const __m512i blue = Component(PalettePlanes[2], indices, upperHalf);
    uint8_t* out = &surfaces::RgbBuffer[3 * first];
    for (int v = 0; v < 3; ++v) {
        const __mmask64 kept = permutes::PixelBytes(v, count);
        const __m512i old = _mm512_maskz_loadu_epi8(kept, out + v * VectorBytes);
        _mm512_mask_storeu_epi8(out + v * VectorBytes, kept, Blended(old, permutes::Interleaved(v, red, green, blue)));
    }
}

BYTE_PERMUTES void BlendAllGroups() {
    for (int first = 0; first < surfaces::BackgroundBytes; first += GroupPixels) {
        const int left = surfaces::BackgroundBytes - first;
        BlendGroup(first, left < GroupPixels ? left : GroupPixels);
    }
}

}  // namespace

void BlendBackgroundByPermutes() {
    PreparePalettePlanes();
    BlendAllGroups();
}

}  // namespace effects

#endif  // PROCESSOR_MAY_HAVE_AVX512
