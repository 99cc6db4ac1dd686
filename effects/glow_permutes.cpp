/*
 * Adds one sprite row's lifts to the picture rows that show it, handling the whole row in one
 * pass. A bit mask finds the lit span within the clip, table lookups turn its intensities into
 * red, green and blue lifts, and these are interleaved into pixel order and added to each target.
 * DrawGlow takes this way instead of LitColumns and DrawSpriteRow, and then leaves LiftPieces
 * unbuilt.
 */
#include "effects/glow_permutes.h"

#if PROCESSOR_MAY_HAVE_AVX512

#include "surfaces/rgb_buffer.h"

namespace effects {

namespace {

using permutes::VectorBytes;

static_assert(assets::GlowSpriteWidth == VectorBytes && 4 * assets::GlowIntensityLevels == VectorBytes);

// Component k (0..2) of the lift of each of 64 intensities: byte k of its
// pixel word, the intensities given x 4.
BYTE_PERMUTES inline __m512i LiftComponent(__m512i lifts, __m512i levelsTimesFour, int k) {
    // Both tables are the same vector, so index bit 6, which picks between them, has no effect.
    // Intensity 5 with k = 2 reads byte 22, the blue of word 5.
    return _mm512_permutex2var_epi8(lifts, _mm512_add_epi8(levelsTimesFour, _mm512_set1_epi8(static_cast<char>(k))),
                                    lifts);
}

}  // namespace

BYTE_PERMUTES void AddSpriteRowByPermutes(const uint8_t* intensities, int first, int end,
                                          const uint32_t (&lifts)[assets::GlowIntensityLevels], const int* offsets,
                                          int targets) {
    // Only the lit columns, from the first to the last.
    const uint64_t lit =
        _cvtmask64_u64(_mm512_test_epi8_mask(_mm512_loadu_si512(intensities), _mm512_loadu_si512(intensities))) &
        _cvtmask64_u64(permutes::FirstBytes(end)) & ~_cvtmask64_u64(permutes::FirstBytes(first));
    if (lit == 0) return;
    // Both counts are undefined for 0, hence the return above. Lit bits 10 to 20 give from = 10
    // and count = 64 - 43 - 10 = 11.
    const int from = __builtin_ctzll(lit), count = VectorBytes - __builtin_clzll(lit) - from;

    const __m512i levels = _mm512_maskz_loadu_epi8(permutes::FirstBytes(count), intensities + from);
    const __m512i timesFour = _mm512_add_epi8(_mm512_add_epi8(levels, levels), _mm512_add_epi8(levels, levels));
    const __m512i words = _mm512_loadu_si512(lifts);
    const __m512i red = LiftComponent(words, timesFour, 0);
    const __m512i green = LiftComponent(words, timesFour, 1);
    const __m512i blue = LiftComponent(words, timesFour, 2);
    const __m512i limit = _mm512_set1_epi8(63);
    for (int v = 0; v * VectorBytes < 3 * count; ++v) {
        const __m512i lift = permutes::Interleaved(v, red, green, blue);
        const __mmask64 bytes = permutes::PixelBytes(v, count);
        for (int t = 0; t < targets; ++t) {
            uint8_t* at = &surfaces::RgbBuffer[offsets[t] + 3 * from + v * VectorBytes];
            // The first minimum keeps the sum within a byte.
            const __m512i pixels = _mm512_min_epu8(_mm512_maskz_loadu_epi8(bytes, at), limit);
            // The mask keeps bytes outside the span unwritten, even past the buffer's end.
            _mm512_mask_storeu_epi8(at, bytes, _mm512_min_epu8(_mm512_add_epi8(pixels, lift), limit));
        }
    }
}

}  // namespace effects

#endif  // PROCESSOR_MAY_HAVE_AVX512
