#include "effects/blend.h"

#include "processor/processor_features.h"

#if PROCESSOR_MAY_HAVE_AVX512

#include <immintrin.h>

#include <cstdint>

#include "effects/kept_palette.h"
#include "platform/program_data.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/texture.h"

#define BYTE_PERMUTES __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace effects {

namespace {

constexpr int GroupPixels = 64;
constexpr int GroupBytes = 3 * GroupPixels;
constexpr int VectorBytes = 64;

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

// Where each byte of a group's three RGB vectors comes from: the pixel, and
// whether it is the blue (taken in a second step) or, below it, red or green.
struct Interleaving {
    uint8_t redGreen[3][VectorBytes];  // pixel, plus 64 for green
    uint8_t blue[3][VectorBytes];
    uint64_t blueBytes[3];
};

constexpr Interleaving MakeInterleaving() {
    Interleaving table{};
    for (int v = 0; v < 3; ++v) {
        for (int j = 0; j < VectorBytes; ++j) {
            const int pixel = (v * VectorBytes + j) / 3, component = (v * VectorBytes + j) % 3;
            table.redGreen[v][j] = static_cast<uint8_t>(component == 1 ? GroupPixels + pixel : pixel);
            table.blue[v][j] = static_cast<uint8_t>(pixel);
            if (component == 2) table.blueBytes[v] |= uint64_t{1} << j;
        }
    }
    return table;
}

alignas(VectorBytes) constexpr Interleaving Interleave = MakeInterleaving();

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

// Byte mask of the first n bytes, n in 0..64.
BYTE_PERMUTES inline __mmask64 FirstBytes(int n) {
    return n >= VectorBytes ? ~__mmask64{0} : _cvtu64_mask64((uint64_t{1} << (n > 0 ? n : 0)) - 1);
}

// The pixels first .. first + count - 1, count at most 64.
BYTE_PERMUTES void BlendGroup(int first, int count) {
    const __m512i indices = _mm512_maskz_loadu_epi8(FirstBytes(count), &surfaces::BackgroundBuffer[first]);
    const __mmask64 upperHalf = _mm512_movepi8_mask(indices);
    const __m512i red = Component(PalettePlanes[0], indices, upperHalf);
    const __m512i green = Component(PalettePlanes[1], indices, upperHalf);
    const __m512i blue = Component(PalettePlanes[2], indices, upperHalf);
    uint8_t* out = &surfaces::RgbBuffer[3 * first];
    for (int v = 0; v < 3; ++v) {
        const __m512i redGreen = _mm512_permutex2var_epi8(red, _mm512_load_si512(Interleave.redGreen[v]), green);
        const __m512i fresh = _mm512_mask_permutexvar_epi8(redGreen, _cvtu64_mask64(Interleave.blueBytes[v]),
                                                           _mm512_load_si512(Interleave.blue[v]), blue);
        const __mmask64 kept = FirstBytes(3 * count - v * VectorBytes);
        const __m512i old = _mm512_maskz_loadu_epi8(kept, out + v * VectorBytes);
        _mm512_mask_storeu_epi8(out + v * VectorBytes, kept, Blended(old, fresh));
    }
}

BYTE_PERMUTES void BlendAllGroups() {
    for (int first = 0; first < surfaces::BackgroundBytes; first += GroupPixels) {
        const int left = surfaces::BackgroundBytes - first;
        BlendGroup(first, left < GroupPixels ? left : GroupPixels);
    }
}

}  // namespace

bool MachineHasBytePermutes() { return processor::HasAvx512BytePermutes(); }

void BlendBackgroundByPermutes() {
    PreparePalettePlanes();
    BlendAllGroups();
}

}  // namespace effects

#endif  // PROCESSOR_MAY_HAVE_AVX512
