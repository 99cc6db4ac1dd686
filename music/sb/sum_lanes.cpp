#include "music/sb/sum_lanes.h"

#if MUSIC_MIXER_LANES
#include <emmintrin.h>

#include "music/sb/mixer_tables.h"

namespace music {

namespace {

constexpr int Lanes = 8;

}  // namespace

uint16_t ConvertSumsInLanes(const uint16_t* sums, uint8_t* to, uint16_t count) {
    // A sum with its top bit set lies below the ramp, as a negative number,
    // and one beyond the table above it.
    const __m128i low = _mm_set1_epi16(static_cast<int16_t>(ClipTableRamp.low));
    const __m128i lastOnRamp = _mm_set1_epi16(static_cast<int16_t>(ClipTableRamp.width - 1));
    const __m128 width = _mm_set1_ps(static_cast<float>(ClipTableRamp.width));
    const __m128i none = _mm_setzero_si128();
    const auto rampByte = [&](__m128i onRamp) {  // four 32-bit lanes
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_slli_epi32(onRamp, 8)), width));
    };
    int k = 0;
    for (; k + Lanes <= count; k += Lanes) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&sums[k]));
        const __m128i onRamp = _mm_min_epi16(_mm_max_epi16(_mm_subs_epi16(eight, low), none), lastOnRamp);
        const __m128i words =
            _mm_packs_epi32(rampByte(_mm_unpacklo_epi16(onRamp, none)), rampByte(_mm_unpackhi_epi16(onRamp, none)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&to[k]), _mm_packus_epi16(words, none));
    }
    return static_cast<uint16_t>(k);
}

}  // namespace music
#endif
