#include "engine3d/face_sort_keys.h"

#include "engine3d/rasteriser_lanes.h"

#if ENGINE_FACE_LANES

#include "engine3d/face_list.h"

namespace engine3d {

namespace {

// The lowest and the highest of eight 16-bit lanes, in every lane.
__m128i LanesLowest(__m128i v) {
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, 0xB1));
    return _mm_min_epi16(v, _mm_shufflelo_epi16(v, 0xB1));
}

__m128i LanesHighest(__m128i v) {
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, 0xB1));
    return _mm_max_epi16(v, _mm_shufflelo_epi16(v, 0xB1));
}

// Bit 7 of byte 1 of each 32-bit entry: the end marker's bit 15.
constexpr int EndBits = 0x2222;

}  // namespace

ListedKeys ListedKeysInLanes() {
    // Keys have 11 bits: eight of them fit in 16-bit lanes as signed numbers.
    __m128i lowest = _mm_set1_epi16(static_cast<short>(HighestKey)), highest = _mm_setzero_si128();
    int i = 0;
    for (; i + 8 <= FaceCount; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&FaceList[i]));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&FaceList[i + 4]));
        // These eight hold the end: the rest one by one.
        if ((_mm_movemask_epi8(_mm_or_si128(a, b)) & EndBits) != 0) break;
        const __m128i keys = _mm_packs_epi32(_mm_srli_epi32(a, FirstKeyBit), _mm_srli_epi32(b, FirstKeyBit));
        lowest = _mm_min_epi16(lowest, keys);
        highest = _mm_max_epi16(highest, keys);
    }
    const auto low = static_cast<uint32_t>(_mm_cvtsi128_si32(LanesLowest(lowest)) & 0xFFFF);
    const auto high = static_cast<uint32_t>(_mm_cvtsi128_si32(LanesHighest(highest)) & 0xFFFF);
    return ListedKeysFrom(i, ListedKeys{i, low, high});
}

}  // namespace engine3d

#endif  // ENGINE_FACE_LANES
