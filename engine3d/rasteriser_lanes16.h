// Sixteen faces side by side, one in each lane of 64-byte vectors: the
// same steps as rasteriser_lanes.h's four lanes, for processors with
// AVX-512 F, BW, DQ and VL (MachineHasAvx512), where the batched way sets
// its faces up sixteen at a time. Compiled for those instructions, and
// called only from code that is.
#pragma once

#include "engine3d/rasteriser_lanes.h"
#include "engine3d/wide_instructions.h"

#if ENGINE_WIDE_INSTRUCTIONS

ENGINE_AVX512_BEGIN

namespace engine3d::lanes {

typedef int32_t Ints16 __attribute__((vector_size(64)));
typedef uint32_t Words16 __attribute__((vector_size(64)));
typedef uint16_t HalfWords32 __attribute__((vector_size(64)));
typedef int64_t Longs8 __attribute__((vector_size(64)));
typedef double Doubles8 __attribute__((vector_size(64)));
typedef int32_t Ints8 __attribute__((vector_size(32)));

inline Ints16 Select(Ints16 mask, Ints16 yes, Ints16 no) { return (yes & mask) | (no & ~mask); }
inline Words16 Select(Ints16 mask, Words16 yes, Words16 no) { return Words16(Select(mask, Ints16(yes), Ints16(no))); }
inline Ints16 Min(Ints16 a, Ints16 b) { return Select(a < b, a, b); }
inline Ints16 Max(Ints16 a, Ints16 b) { return Select(a > b, a, b); }

inline Ints16 WrapAdd(Ints16 a, Ints16 b) { return Ints16(Words16(a) + Words16(b)); }
inline Ints16 WrapSub(Ints16 a, Ints16 b) { return Ints16(Words16(a) - Words16(b)); }
inline Ints16 WrapMul(Ints16 a, Ints16 b) { return Ints16(Words16(a) * Words16(b)); }

inline Ints16 Signed16(Ints16 v) { return Ints16(Words16(v) << 16) >> 16; }

inline Words16 HalvesTimes(Words16 packed, Ints16 n) {
    const Words16 both = (Words16(n) << 16) | (Words16(n) & 0xFFFF);
    return Words16(HalfWords32(packed) * HalfWords32(both));
}

// Lanes 0 to 7 and lanes 8 to 15 in double precision.
struct Doubles16 {
    Doubles8 low, high;
};

inline Doubles16 operator*(Doubles16 a, Doubles16 b) { return Doubles16{a.low * b.low, a.high * b.high}; }

inline Doubles16 ToDoubles(Ints16 v) {
    const Ints8 low = __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7);
    const Ints8 high = __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15);
    return Doubles16{__builtin_convertvector(low, Doubles8), __builtin_convertvector(high, Doubles8)};
}

// Truncated toward zero; beyond 32 bits -2^31, as the instruction of the
// four lanes gives. Through 64 bits, which hold every value the set-up
// converts.
inline Ints8 TruncatedEight(Doubles8 v) {
    const Longs8 whole = __builtin_convertvector(v, Longs8);
    const Longs8 beyond = (whole > Longs8{} + 0x7FFFFFFF) | (whole < Longs8{} - 0x80000000LL);
    return __builtin_convertvector((whole & ~beyond) | (beyond & (Longs8{} - 0x80000000LL)), Ints8);
}

inline Ints16 Truncated(Doubles16 v) {
    return __builtin_shufflevector(TruncatedEight(v.low), TruncatedEight(v.high), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                   12, 13, 14, 15);
}

inline Doubles16 Select(Ints16 mask, Doubles16 yes, Doubles16 no) {
    const Longs8 low = __builtin_convertvector(__builtin_shufflevector(mask, mask, 0, 1, 2, 3, 4, 5, 6, 7), Longs8);
    const Longs8 high =
        __builtin_convertvector(__builtin_shufflevector(mask, mask, 8, 9, 10, 11, 12, 13, 14, 15), Longs8);
    return Doubles16{Doubles8((Longs8(yes.low) & low) | (Longs8(no.low) & ~low)),
                     Doubles8((Longs8(yes.high) & high) | (Longs8(no.high) & ~high))};
}

// As Reciprocal for four lanes.
inline Doubles16 Reciprocal(Ints16 d) {
    constexpr double Enlarged = 1.0 + 0x1p-50;
    const Doubles16 v = ToDoubles(d);
    return Doubles16{Enlarged / v.low, Enlarged / v.high};
}

inline Ints16 Divide(Ints16 n, Doubles16 reciprocal) { return Truncated(ToDoubles(n) * reciprocal); }

}  // namespace engine3d::lanes

ENGINE_AVX512_END

#endif  // ENGINE_WIDE_INSTRUCTIONS
