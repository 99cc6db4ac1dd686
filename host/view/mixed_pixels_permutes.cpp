#include "host/view/mixed_pixels_permutes.h"

#include "host/view/dac_colour.h"

#if PROCESSOR_MAY_HAVE_AVX512

#include <immintrin.h>

// GCC 12 sees the undefined vectors inside its own AVX-512 headers (the
// self-initialised placeholders of the unmasked forms) as maybe unset.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace host {

namespace {

bool keptFromPermutes = false;

}  // namespace

void KeepMixedPixelsFromPermutes(bool keep) { keptFromPermutes = keep; }

bool MixedPixelsByPermutes() { return !keptFromPermutes && processor::HasAvx512BytePermutes(); }

namespace {

#define BYTE_PERMUTES __attribute__((target("avx512f,avx512bw,avx512vbmi")))

constexpr int Lanes = 64;
constexpr int LinesPerRow = 3;

// A DAC component of each of the 256 colours, and 6-bit levels scaled to 8.
struct Tables {
    alignas(Lanes) uint8_t component[3][256];
    alignas(Lanes) uint8_t scaled[Lanes];
};

void FillTables(const pc::DisplayFrame& frame, Tables& tables) {
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) tables.component[c][i] = frame.dac[i * 3 + c] & (DacLevels - 1);
    }
    for (int v = 0; v < Lanes; ++v) tables.scaled[v] = ScaleDacComponent(static_cast<uint8_t>(v));
}

// The component of 64 colours: the index's 7 low bits pick a byte of one
// half of the table, its top bit the half.
BYTE_PERMUTES __m512i LookUp(const uint8_t* table, __m512i indices, __mmask64 upperHalf) {
    const __m512i low = _mm512_permutex2var_epi8(_mm512_load_si512(table), indices, _mm512_load_si512(table + 64));
    const __m512i high =
        _mm512_permutex2var_epi8(_mm512_load_si512(table + 128), indices, _mm512_load_si512(table + 192));
    return _mm512_mask_blend_epi8(upperHalf, low, high);
}

// Pixels 16 * Q .. 16 * Q + 15 of the group in the layout, as many as `valid` says.
template <int Q>
BYTE_PERMUTES void StoreQuarter(const __m512i (&scaled)[3], const __m128i (&shifts)[3], __m512i alwaysSet,
                                __mmask64 valid, uint32_t* out) {
    __m512i pixels = alwaysSet;
    for (int c = 0; c < 3; ++c) {
        const __m512i wide = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(scaled[c], Q));
        pixels = _mm512_or_si512(pixels, _mm512_sll_epi32(wide, shifts[c]));
    }
    const auto quarter = static_cast<__mmask16>(_cvtmask64_u64(valid) >> (16 * Q));
    _mm512_mask_storeu_epi32(out + 16 * Q, quarter, pixels);
}

// Up to 64 pixels of a row from its three lines.
BYTE_PERMUTES void MixGroup(const uint8_t* const (&lines)[LinesPerRow], int count, const Tables& tables,
                            const __m128i (&shifts)[3], __m512i alwaysSet, uint32_t* out) {
    const __mmask64 valid = _cvtu64_mask64(count >= Lanes ? ~uint64_t{0} : (uint64_t{1} << count) - 1);
    // Unrolled by hand: GCC keeps the sums in memory if it loops over them.
    __m512i sums[3];
    for (int c = 0; c < 3; ++c) sums[c] = _mm512_setzero_si512();
#pragma GCC unroll 3
    for (int l = 0; l < LinesPerRow; ++l) {
        const __m512i indices = _mm512_maskz_loadu_epi8(valid, lines[l]);
        const __mmask64 upperHalf = _mm512_movepi8_mask(indices);
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) sums[c] = _mm512_add_epi8(sums[c], LookUp(tables.component[c], indices, upperHalf));
    }
    const __m512i scale = _mm512_load_si512(tables.scaled);
    const __m512i top = _mm512_set1_epi8(DacLevels - 1);
    __m512i scaled[3];
    for (int c = 0; c < 3; ++c) scaled[c] = _mm512_permutexvar_epi8(_mm512_min_epu8(sums[c], top), scale);
    StoreQuarter<0>(scaled, shifts, alwaysSet, valid, out);
    StoreQuarter<1>(scaled, shifts, alwaysSet, valid, out);
    StoreQuarter<2>(scaled, shifts, alwaysSet, valid, out);
    StoreQuarter<3>(scaled, shifts, alwaysSet, valid, out);
}

BYTE_PERMUTES void MixAllRows(const pc::DisplayFrame& frame, const Tables& tables, const PixelLayout& layout,
                              ViewImage& out) {
    const __m128i shifts[3] = {_mm_cvtsi32_si128(layout.redShift), _mm_cvtsi32_si128(layout.greenShift),
                               _mm_cvtsi32_si128(layout.blueShift)};
    const __m512i alwaysSet = _mm512_set1_epi32(static_cast<int>(layout.alwaysSet));
    const size_t w = static_cast<size_t>(frame.width);
    for (int row = 0; row < out.height; ++row) {
        const uint8_t* first = &frame.pixels[static_cast<size_t>(row) * LinesPerRow * w];
        uint32_t* pixel = &out.pixels[static_cast<size_t>(row) * w];
        for (size_t x = 0; x < w; x += Lanes) {
            const uint8_t* const lines[LinesPerRow] = {first + x, first + w + x, first + 2 * w + x};
            MixGroup(lines, static_cast<int>(w - x), tables, shifts, alwaysSet, pixel + x);
        }
    }
}

}  // namespace

void MixPixelsByPermutes(const pc::DisplayFrame& frame, const PixelLayout& layout, ViewImage& out) {
    Tables tables;
    FillTables(frame, tables);
    MixAllRows(frame, tables, layout, out);
}

}  // namespace host

#endif  // PROCESSOR_MAY_HAVE_AVX512
