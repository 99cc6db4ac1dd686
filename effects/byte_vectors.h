// 16-byte vectors in the compiler's vector extension, for the per-pixel
// loops. They compile for any target (the compiler splits them up where the
// machine has no vector unit, as in the real-mode build); EFFECTS_WIDE_VECTORS
// says whether the machine runs them in single instructions, and so whether
// they pay. The code that uses them takes lanes and words as little-endian.
#pragma once
#include <cstdint>
#include <cstring>

#if (defined(__SSE2__) || defined(__ARM_NEON)) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define EFFECTS_WIDE_VECTORS 1
#else
#define EFFECTS_WIDE_VECTORS 0
#endif

namespace effects {

constexpr int VectorBytes = 16;

typedef uint8_t Bytes16 __attribute__((vector_size(VectorBytes)));
typedef uint16_t Words8 __attribute__((vector_size(VectorBytes)));
typedef uint32_t Longs4 __attribute__((vector_size(VectorBytes)));
typedef uint64_t Quads2 __attribute__((vector_size(VectorBytes)));

inline Bytes16 MinBytes(Bytes16 a, Bytes16 b) { return a < b ? a : b; }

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
