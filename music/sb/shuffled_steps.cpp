#include "music/sb/shuffled_steps.h"

#if MUSIC_MIXER_LANES
#include <immintrin.h>

#include <cstring>

#include "music/sb/mixer_tables.h"
#include "processor/processor_features.h"

#define MUSIC_LANES_TARGET __attribute__((target("avx2")))

namespace music {

namespace {

// A vector holds two groups of frames, one in each 16-byte half; a group's
// bytes come from one 16-byte window, or from two for a group of 8 whose
// steps are long.
constexpr int Window = 16;
constexpr int Frames = 16;  // 16-bit lanes

// The largest steps at which 16 frames, 8 frames, and 4 frames read no
// more than a window's bytes, whatever the fraction they begin at.
constexpr uint32_t LargestStepOf16 = 0x10000;
constexpr uint32_t LargestStepOf8 = (Window - 1) * 0x10000u / 7;
constexpr uint32_t LargestStepOf4 = (Window - 1) * 0x10000u / 3;

// The positions of a group's frames 0-15 apart from its frame 0, four to
// each half of a vector.
struct Apart {
    __m256i quarter[4];
};

MUSIC_LANES_TARGET Apart ApartOf(uint32_t step) {
    Apart apart;
    for (int q = 0; q < 4; ++q) {
        const auto k = static_cast<uint32_t>(4 * q);
        const auto a = static_cast<int>(k * step), b = static_cast<int>((k + 1) * step);
        const auto c = static_cast<int>((k + 2) * step), d = static_cast<int>((k + 3) * step);
        apart.quarter[q] = _mm256_setr_epi32(a, b, c, d, a, b, c, d);
    }
    return apart;
}

// In each half, the fraction of the position of the frame `first` and
// `second` frames on from `offset`.
MUSIC_LANES_TARGET __m256i FractionsOf(uint32_t offset, uint32_t step, uint32_t first, uint32_t second) {
    const auto low = static_cast<int>((offset + first * step) & 0xFFFF);
    const auto high = static_cast<int>((offset + second * step) & 0xFFFF);
    return _mm256_setr_epi32(low, low, low, low, high, high, high, high);
}

// The whole parts of a quarter's positions from the fractions on.
MUSIC_LANES_TARGET __m256i WholeOf(__m256i fractions, __m256i apart) {
    return _mm256_srli_epi32(_mm256_add_epi32(fractions, apart), 16);
}

// The whole parts of two quarters' positions, `first` and the next, in
// 16-bit lanes.
MUSIC_LANES_TARGET __m256i WholesOf(__m256i fractions, const Apart& apart, int first) {
    return _mm256_packs_epi32(WholeOf(fractions, apart.quarter[first]), WholeOf(fractions, apart.quarter[first + 1]));
}

// The windows of bytes at the frames `first` and `second` frames on from
// `offset`, 16.16 from `bytes`, shuffled by the indices in the 16-bit lanes
// of `low` and `high`.
MUSIC_LANES_TARGET __m256i Picked(const uint8_t* bytes, uint32_t offset, uint32_t step, uint32_t first, uint32_t second,
                                  __m256i low, __m256i high) {
    __m128i a, b;
    std::memcpy(&a, bytes + ((offset + first * step) >> 16), sizeof a);
    std::memcpy(&b, bytes + ((offset + second * step) >> 16), sizeof b);
    const __m256i windows = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
    return _mm256_shuffle_epi8(windows, _mm256_packus_epi16(low, high));
}

// Sixteen sample bytes, one to a 16-bit lane, less 128 and scaled by the
// volume as VolumeTables scales them: divided by 64 toward zero.
MUSIC_LANES_TARGET __m256i Scaled(__m256i bytes, __m256i volume) {
    const __m256i product = _mm256_mullo_epi16(_mm256_sub_epi16(bytes, _mm256_set1_epi16(128)), volume);
    const __m256i towardZero = _mm256_srli_epi16(_mm256_srai_epi16(product, 15), 10);  // 63 for a negative product
    return _mm256_srai_epi16(_mm256_add_epi16(product, towardZero), 6);
}

MUSIC_LANES_TARGET void AddToSums(uint16_t* sum, __m256i samples) {
    __m256i sums;
    std::memcpy(&sums, sum, sizeof sums);
    sums = _mm256_add_epi16(sums, samples);
    std::memcpy(sum, &sums, sizeof sums);
}

// Sixteen frames' sample bytes, in frame order, into their sums: side by
// side in mono, on every other sum in stereo, where the other side's sums
// take nothing.
template <int Stride>
MUSIC_LANES_TARGET void AddFrames(uint16_t* sum, __m256i bytes, __m256i volume) {
    const __m256i samples = Scaled(bytes, volume);
    if constexpr (Stride == 1) {
        AddToSums(sum, samples);
    } else {
        const __m256i quarters = _mm256_permute4x64_epi64(samples, 0xD8);  // frames 0-3, 8-11 | 4-7, 12-15
        const __m256i none = _mm256_setzero_si256();
        AddToSums(sum, _mm256_unpacklo_epi16(quarters, none));
        AddToSums(sum + Frames, _mm256_unpackhi_epi16(quarters, none));
    }
}

// How a run's frames are taken: 32 at a time as two groups of 16 from one
// window each; 16 as two groups of 8 from one window each; or 16 as two
// groups of 8, each from two windows of 4.
enum class Grouping { Sixteens, Eights, EightsInFours };

template <Grouping Kind>
constexpr int FramesAtATime = Kind == Grouping::Sixteens ? 2 * Frames : Frames;

// The bytes of FramesAtATime frames from `offset` on into their sums, from
// `sum` on.
template <int Stride, Grouping Kind>
MUSIC_LANES_TARGET void AddGroups(uint16_t* sum, const uint8_t* bytes, uint32_t offset, uint32_t step,
                                  const Apart& apart, __m256i volume) {
    const __m256i none = _mm256_setzero_si256();
    if constexpr (Kind == Grouping::Sixteens) {
        const __m256i fractions = FractionsOf(offset, step, 0, 16);
        const __m256i low = WholesOf(fractions, apart, 0);
        const __m256i high = WholesOf(fractions, apart, 2);
        // Frames 0-7, 16-23 | 8-15, 24-31, then the first sixteen and the second.
        const __m256i inEights = _mm256_permute4x64_epi64(Picked(bytes, offset, step, 0, 16, low, high), 0xD8);
        AddFrames<Stride>(sum, _mm256_unpacklo_epi8(inEights, none), volume);
        AddFrames<Stride>(sum + Frames * Stride, _mm256_unpackhi_epi8(inEights, none), volume);
    } else if constexpr (Kind == Grouping::Eights) {
        const __m256i fractions = FractionsOf(offset, step, 0, 8);
        const __m256i eight = WholesOf(fractions, apart, 0);
        AddFrames<Stride>(sum, _mm256_unpacklo_epi8(Picked(bytes, offset, step, 0, 8, eight, eight), none), volume);
    } else {
        const __m256i first = _mm256_packs_epi32(WholeOf(FractionsOf(offset, step, 0, 8), apart.quarter[0]), none);
        const __m256i second = _mm256_packs_epi32(WholeOf(FractionsOf(offset, step, 4, 12), apart.quarter[0]), none);
        const __m256i eights = _mm256_unpacklo_epi32(Picked(bytes, offset, step, 0, 8, first, none),
                                                     Picked(bytes, offset, step, 4, 12, second, none));
        AddFrames<Stride>(sum, _mm256_unpacklo_epi8(eights, none), volume);
    }
}

template <int Stride, Grouping Kind>
MUSIC_LANES_TARGET void Shuffled(Voice& voice, const uint8_t* bytes, uint16_t n) {
    constexpr int AtATime = FramesAtATime<Kind>;
    const uint32_t step = voice.step;
    const __m256i volume = _mm256_set1_epi16(static_cast<int16_t>((voice.scale - VolumeTables[0]) / 256));
    const Apart apart = ApartOf(step);
    uint32_t offset = voice.position & 0xFFFF;  // 16.16 from bytes[0]
    uint16_t* sum = voice.sum;
    uint16_t left = n;
    for (; left >= AtATime; left = static_cast<uint16_t>(left - AtATime)) {
        AddGroups<Stride, Kind>(sum, bytes, offset, step, apart, volume);
        offset += AtATime * step;
        sum += AtATime * Stride;
    }
    for (; left > 0; --left) {
        *sum = static_cast<uint16_t>(*sum + voice.scale[bytes[offset >> 16]]);
        offset += step;
        sum += Stride;
    }
    voice.position = (voice.position & 0xFFFF0000u) + offset;  // wrapping at 32 bits, as step by step
    voice.sum = sum;
}

template <int Stride>
bool ShuffledAtStride(Voice& voice, const uint8_t* bytes, uint16_t n) {
    if (voice.step <= LargestStepOf16) {
        Shuffled<Stride, Grouping::Sixteens>(voice, bytes, n);
    } else if (voice.step <= LargestStepOf8) {
        Shuffled<Stride, Grouping::Eights>(voice, bytes, n);
    } else if (voice.step <= LargestStepOf4) {
        Shuffled<Stride, Grouping::EightsInFours>(voice, bytes, n);
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool MachineShuffles() { return processor::HasAvx2(); }

bool StepThroughShuffled(Voice& voice, const uint8_t* bytes, uint16_t n) {
    return voice.stride == 2 ? ShuffledAtStride<2>(voice, bytes, n) : ShuffledAtStride<1>(voice, bytes, n);
}

}  // namespace music
#endif
