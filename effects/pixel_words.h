// Pixels as the RgbBuffer holds them, three bytes each, packed from 4-byte
// words (red, green, blue, 0): sixteen pixels make 48 bytes, three vectors,
// built in registers. Assumes little-endian words, as on the machines that
// run the vectors.
#pragma once
#include <cstdint>

#include "effects/byte_vectors.h"

namespace effects {

constexpr int PackedPixels = 16;

struct PixelVectors {
    Bytes16 part[3];
};

namespace detail {

struct EightPixels {
    uint64_t first, second, third;
};

// Each word's zero byte lies where the next pixel begins.
template <typename WordOf>
inline EightPixels PackEight(WordOf word, int from) {
    const uint64_t p0 = word(from), p1 = word(from + 1), p2 = word(from + 2), p3 = word(from + 3);
    const uint64_t p4 = word(from + 4), p5 = word(from + 5), p6 = word(from + 6), p7 = word(from + 7);
    return EightPixels{p0 | p1 << 24 | p2 << 48, p2 >> 16 | p3 << 8 | p4 << 32 | p5 << 56,
                       p5 >> 8 | p6 << 16 | p7 << 40};
}

inline Bytes16 Join(uint64_t low, uint64_t high) { return reinterpret_cast<Bytes16>(Quads2{low, high}); }

}  // namespace detail

// word(i) gives pixel i's word, for i = 0..15.
template <typename WordOf>
inline PixelVectors PackSixteen(WordOf word) {
    const detail::EightPixels a = detail::PackEight(word, 0);
    const detail::EightPixels b = detail::PackEight(word, 8);
    return PixelVectors{{detail::Join(a.first, a.second), detail::Join(a.third, b.first),
                         detail::Join(b.second, b.third)}};
}

}  // namespace effects
