#include "music/sb/shuffled_steps.h"

#if MUSIC_MIXER_LANES
#include <cpuid.h>
#include <tmmintrin.h>

#include <cstring>

#include "music/sb/mixer_tables.h"
#include "platform/program_data.h"

namespace music {

namespace {

constexpr int Lanes = 8;  // 16-bit sums in a vector
constexpr int Window = 16;

enum Known : uint8_t { NotAsked, Without, With };
PROGRAM_STATE uint8_t ShuffleKnown;

// The largest steps at which 16 frames, 8 frames, and 4 frames read no
// more than a window's bytes, whatever the fraction they begin at.
constexpr uint32_t LargestStepOf16 = 0x10000;
constexpr uint32_t LargestStepOf8 = (Window - 1) * 0x10000u / (Lanes - 1);
constexpr uint32_t LargestStepOf4 = (Window - 1) * 0x10000u / 3;

// The positions of frames 0-15 apart from frame 0, four to a vector.
struct Apart {
    __m128i quarter[4];
};

__attribute__((target("ssse3"))) Apart ApartOf(uint32_t step) {
    Apart apart;
    for (int q = 0; q < 4; ++q) {
        const auto k = static_cast<uint32_t>(4 * q);
        apart.quarter[q] = _mm_setr_epi32(static_cast<int>(k * step), static_cast<int>((k + 1) * step),
                                          static_cast<int>((k + 2) * step), static_cast<int>((k + 3) * step));
    }
    return apart;
}

// The whole parts of a quarter's positions from the fraction `fraction` on.
__attribute__((target("ssse3"))) __m128i WholeOf(__m128i fraction, __m128i apart) {
    return _mm_srli_epi32(_mm_add_epi32(fraction, apart), 16);
}

// The window of bytes from the whole part of `offset` on, 16.16 from
// `bytes`, shuffled by the indices of eight 16-bit lanes in `first` and
// `second`.
__attribute__((target("ssse3"))) __m128i Picked(const uint8_t* bytes, uint32_t offset, __m128i first, __m128i second) {
    __m128i window;
    std::memcpy(&window, bytes + (offset >> 16), sizeof window);
    return _mm_shuffle_epi8(window, _mm_packus_epi16(first, second));
}

// The bytes of `Frames` frames from `offset` on, in frame order: 16 from one
// window, 8 from one window in the low half, or 8 from two windows of 4.
template <int Frames, int Windows>
__attribute__((target("ssse3"))) __m128i Picked(const uint8_t* bytes, uint32_t offset, uint32_t step,
                                                const Apart& apart) {
    const __m128i fraction = _mm_set1_epi32(static_cast<int>(offset & 0xFFFF));
    if constexpr (Windows == 2) {
        const uint32_t later = offset + 4 * step;
        const __m128i laterFraction = _mm_set1_epi32(static_cast<int>(later & 0xFFFF));
        const __m128i first = WholeOf(fraction, apart.quarter[0]);
        const __m128i second = WholeOf(laterFraction, apart.quarter[0]);
        const __m128i none = _mm_setzero_si128();
        return _mm_unpacklo_epi32(Picked(bytes, offset, _mm_packs_epi32(first, none), none),
                                  Picked(bytes, later, _mm_packs_epi32(second, none), none));
    }
    const __m128i first = _mm_packs_epi32(WholeOf(fraction, apart.quarter[0]), WholeOf(fraction, apart.quarter[1]));
    if constexpr (Frames == 16) {
        return Picked(bytes, offset, first,
                      _mm_packs_epi32(WholeOf(fraction, apart.quarter[2]), WholeOf(fraction, apart.quarter[3])));
    }
    return Picked(bytes, offset, first, first);
}

// Eight sample bytes, one to a 16-bit lane, less 128 and scaled by the
// volume as VolumeTables scales them: divided by 64 toward zero.
__attribute__((target("ssse3"))) __m128i Scaled(__m128i bytes, __m128i volume) {
    const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(bytes, _mm_set1_epi16(128)), volume);
    const __m128i towardZero = _mm_srli_epi16(_mm_srai_epi16(product, 15), 10);  // 63 for a negative product
    return _mm_srai_epi16(_mm_add_epi16(product, towardZero), 6);
}

__attribute__((target("ssse3"))) void AddToSums(uint16_t* sum, __m128i samples) {
    __m128i sums;
    std::memcpy(&sums, sum, sizeof sums);
    sums = _mm_add_epi16(sums, samples);
    std::memcpy(sum, &sums, sizeof sums);
}

// Eight frames' samples into their sums: side by side in mono, on every
// other sum in stereo, where the other side's sums take nothing.
template <int Stride>
__attribute__((target("ssse3"))) void AddFrames(uint16_t* sum, __m128i samples) {
    if constexpr (Stride == 1) {
        AddToSums(sum, samples);
    } else {
        const __m128i none = _mm_setzero_si128();
        AddToSums(sum, _mm_unpacklo_epi16(samples, none));
        AddToSums(sum + Lanes, _mm_unpackhi_epi16(samples, none));
    }
}

template <int Stride, int Frames, int Windows = 1>
__attribute__((target("ssse3"))) void Shuffled(Voice& voice, const uint8_t* bytes, uint16_t n) {
    const uint32_t step = voice.step;
    const __m128i volume = _mm_set1_epi16(static_cast<int16_t>((voice.scale - VolumeTables[0]) / 256));
    const Apart apart = ApartOf(step);
    const __m128i none = _mm_setzero_si128();
    uint32_t offset = voice.position & 0xFFFF;  // 16.16 from bytes[0]
    uint16_t* sum = voice.sum;
    uint16_t left = n;
    for (; left >= Frames; left = static_cast<uint16_t>(left - Frames)) {
        const __m128i picked = Picked<Frames, Windows>(bytes, offset, step, apart);
        AddFrames<Stride>(sum, Scaled(_mm_unpacklo_epi8(picked, none), volume));
        if constexpr (Frames == 16) AddFrames<Stride>(sum + Lanes * Stride, Scaled(_mm_unpackhi_epi8(picked, none), volume));
        offset += Frames * step;
        sum += Frames * Stride;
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
        Shuffled<Stride, 16>(voice, bytes, n);
    } else if (voice.step <= LargestStepOf8) {
        Shuffled<Stride, 8>(voice, bytes, n);
    } else if (voice.step <= LargestStepOf4) {
        Shuffled<Stride, 8, 2>(voice, bytes, n);
    } else {
        return false;
    }
    return true;
}

bool AskMachine() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) != 0 && (c & bit_SSSE3) != 0;
}

}  // namespace

bool MachineShuffles() {
    if (ShuffleKnown == NotAsked) ShuffleKnown = AskMachine() ? With : Without;
    return ShuffleKnown == With;
}

bool StepThroughShuffled(Voice& voice, const uint8_t* bytes, uint16_t n) {
    return voice.stride == 2 ? ShuffledAtStride<2>(voice, bytes, n) : ShuffledAtStride<1>(voice, bytes, n);
}

}  // namespace music
#endif
