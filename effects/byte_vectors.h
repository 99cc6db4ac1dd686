// 16-byte vectors in the compiler's vector extension, for the per-pixel
// loops. They compile for any target (the compiler splits them up where the
// machine has no vector unit, as in the real-mode build); EFFECTS_WIDE_VECTORS
// says whether the machine runs them in single instructions, and so whether
// they pay. The code that uses them takes lanes and words as little-endian.
#pragma once
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if (defined(__SSE2__) || defined(__ARM_NEON)) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define EFFECTS_WIDE_VECTORS 1
#else
#define EFFECTS_WIDE_VECTORS 0
#endif

namespace effects {

constexpr int VectorBytes = 16;

typedef uint8_t Bytes16 __attribute__((vector_size(VectorBytes)));
typedef uint16_t Words8 __attribute__((vector_size(VectorBytes)));
typedef int16_t Shorts8 __attribute__((vector_size(VectorBytes)));
typedef uint32_t Longs4 __attribute__((vector_size(VectorBytes)));
typedef uint64_t Quads2 __attribute__((vector_size(VectorBytes)));

inline Bytes16 MinBytes(Bytes16 a, Bytes16 b) { return a < b ? a : b; }

// The upper 16 bits of each lane's signed 32-bit product: one instruction
// on SSE2, which the compiler does not find from the general form.
inline Shorts8 MultipliedHigh(Shorts8 a, Shorts8 b) {
#if defined(__SSE2__)
    return reinterpret_cast<Shorts8>(_mm_mulhi_epi16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
#else
    typedef int32_t Longs8 __attribute__((vector_size(2 * VectorBytes)));
    return __builtin_convertvector((__builtin_convertvector(a, Longs8) * __builtin_convertvector(b, Longs8)) >> 16,
                                   Shorts8);
#endif
}

// Loads and stores at any alignment.
template <typename Vector>
inline Vector LoadVector(const uint8_t* from) {
    Vector v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <typename Vector>
inline void StoreVector(uint8_t* to, Vector v) {
    std::memcpy(to, &v, sizeof v);
}

}  // namespace effects
