// The pieces of the per-pixel loops written for AVX-512's byte permutes
// (F, BW and VBMI), which look up a colour component for 64 pixels in one
// step and lay three components out as RGB pixels in two more. Compiled
// only where the processor may have them and taken only where it does.
#pragma once

#include "processor/processor_features.h"

#if PROCESSOR_MAY_HAVE_AVX512

#include <immintrin.h>

#include <cstdint>

#define BYTE_PERMUTES __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace effects {

// Whether the processor has them, and the ways built on them are taken.
bool MachineHasBytePermutes();

// With true, the other ways from then on whatever the machine has (for
// tests of them); with false, the byte permutes again where there are.
void KeepFromBytePermutes(bool keep);

namespace permutes {

constexpr int VectorBytes = 64;
constexpr int GroupPixels = VectorBytes;  // three vectors of RGB pixels

// Where each byte of three RGB vectors comes from: the pixel, and whether
// it is a blue (laid in a second step) or, below that, a red or a green.
struct Interleaving {
    uint8_t redGreen[3][VectorBytes];  // the pixel, plus 64 for a green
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

alignas(VectorBytes) inline constexpr Interleaving Interleave = MakeInterleaving();

// Vector v (0..2) of the RGB pixels of 64 reds, greens and blues.
BYTE_PERMUTES inline __m512i Interleaved(int v, __m512i red, __m512i green, __m512i blue) {
    const __m512i redGreen = _mm512_permutex2var_epi8(red, _mm512_load_si512(Interleave.redGreen[v]), green);
    return _mm512_mask_permutexvar_epi8(redGreen, _cvtu64_mask64(Interleave.blueBytes[v]),
                                        _mm512_load_si512(Interleave.blue[v]), blue);
}

// The first n bytes of a vector, n of any value.
BYTE_PERMUTES inline __mmask64 FirstBytes(int n) {
    if (n >= VectorBytes) return _cvtu64_mask64(~uint64_t{0});
    return _cvtu64_mask64((uint64_t{1} << (n > 0 ? n : 0)) - 1);
}

// The mask of RGB vector v for the first n pixels of a group.
BYTE_PERMUTES inline __mmask64 PixelBytes(int v, int n) { return FirstBytes(3 * n - v * VectorBytes); }

}  // namespace permutes

}  // namespace effects

#endif  // PROCESSOR_MAY_HAVE_AVX512
