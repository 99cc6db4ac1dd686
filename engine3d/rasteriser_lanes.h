// Four faces side by side, one in each lane of 16-byte vectors (the
// compiler's vector extension), so that their set-up runs together. The
// divisions go through the double-precision unit, and a few steps use the
// SSE2 instructions themselves: ENGINE_FACE_LANES says whether the machine
// has them (every x86-64 does). Elsewhere, the real-mode build among them,
// the faces are drawn one by one.
#pragma once
#include <cstdint>

#if defined(__SSE2__)
#define ENGINE_FACE_LANES 1
#include <emmintrin.h>
#else
#define ENGINE_FACE_LANES 0
#endif

#if ENGINE_FACE_LANES

namespace engine3d::lanes {

constexpr int LaneCount = 4;

typedef int32_t Ints __attribute__((vector_size(16)));
typedef uint32_t Words __attribute__((vector_size(16)));
typedef uint16_t HalfWords __attribute__((vector_size(16)));
typedef int16_t Shorts __attribute__((vector_size(16)));
typedef int64_t LongPair __attribute__((vector_size(16)));
typedef double DoublePair __attribute__((vector_size(16)));

// Comparisons give -1 (all bits set) in the lanes where they hold.
inline Ints Select(Ints mask, Ints yes, Ints no) { return (yes & mask) | (no & ~mask); }
inline Words Select(Ints mask, Words yes, Words no) { return Words(Select(mask, Ints(yes), Ints(no))); }
inline Ints Min(Ints a, Ints b) { return Select(a < b, a, b); }
inline Ints Max(Ints a, Ints b) { return Select(a > b, a, b); }

// Sums and products that wrap at 32 bits.
inline Ints WrapAdd(Ints a, Ints b) { return Ints(Words(a) + Words(b)); }
inline Ints WrapSub(Ints a, Ints b) { return Ints(Words(a) - Words(b)); }
inline Ints WrapMul(Ints a, Ints b) { return Ints(Words(a) * Words(b)); }

// The low 16 bits of each lane, as a signed number.
inline Ints Signed16(Ints v) { return Ints(Words(v) << 16) >> 16; }

// The low 16 bits of each half of a packed value times the low 16 bits of
// n, kept to 16 bits: the two halves multiplied apart, with no carry.
inline Words HalvesTimes(Words packed, Ints n) {
    const Words both = (Words(n) << 16) | (Words(n) & 0xFFFF);
    return Words(HalfWords(packed) * HalfWords(both));
}

// Lanes 0, 1 and lanes 2, 3 in double precision.
struct Doubles {
    DoublePair low, high;
};

inline Doubles operator*(Doubles a, Doubles b) { return Doubles{a.low * b.low, a.high * b.high}; }

inline Doubles ToDoubles(Ints v) {
    const __m128i i = __m128i(v);
    return Doubles{_mm_cvtepi32_pd(i), _mm_cvtepi32_pd(_mm_shuffle_epi32(i, 0xEE))};
}

// Truncated toward zero. A value beyond 32 bits (only -2^31 / -1 can give
// one) converts to -2^31, as the instruction does.
inline Ints Truncated(Doubles v) { return Ints(_mm_unpacklo_epi64(_mm_cvttpd_epi32(v.low), _mm_cvttpd_epi32(v.high))); }

inline Doubles Select(Ints mask, Doubles yes, Doubles no) {
    const __m128i low = _mm_shuffle_epi32(__m128i(mask), 0x50), high = _mm_shuffle_epi32(__m128i(mask), 0xFA);
    return Doubles{DoublePair((LongPair(yes.low) & LongPair(low)) | (LongPair(no.low) & ~LongPair(low))),
                   DoublePair((LongPair(yes.high) & LongPair(high)) | (LongPair(no.high) & ~LongPair(high)))};
}

// (1 + 2^-50) / d for divisors d that are not 0: beyond 1 / d, away from
// zero, by a factor between 1 + 2^-51 and 1 + 2^-49. For any 32-bit n the
// product n x Reciprocal(d), rounded, then lies beyond n / d by less than
// |n / d| x 2^-48 < 1 / |d|, less than the distance from a quotient that
// is not a whole number to the next whole number away from zero: so its
// truncation is the truncated integer quotient n / d.
inline Doubles Reciprocal(Ints d) {
    constexpr double Enlarged = 1.0 + 0x1p-50;
    const Doubles v = ToDoubles(d);
    return Doubles{Enlarged / v.low, Enlarged / v.high};
}

// n / d truncated toward zero, with d's reciprocal, for quotients that fit
// in 32 bits.
inline Ints Divide(Ints n, Doubles reciprocal) { return Truncated(ToDoubles(n) * reciprocal); }

}  // namespace engine3d::lanes

#endif  // ENGINE_FACE_LANES
