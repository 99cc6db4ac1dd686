// Pixels as the RgbBuffer holds them, three bytes each, packed from a small
// table of colours indexed by a byte: sixteen pixels make 48 bytes, three
// vectors, built in six 8-byte words. Each colour is kept as the 8-byte
// pieces it makes of those words, so that a pixel costs a read and an OR:
// one table whose entries, read up to 5 bytes early, give the colour moved
// up by that many bytes (the zeros of the entry before lie below it), and
// four for the two pixels of every eight that straddle two words. Assumes
// little-endian words, as on the machines that run the vectors.
#pragma once
#include <cstdint>
#include <cstring>

#include "effects/byte_vectors.h"

namespace effects {

constexpr int PackedPixels = 16;

struct PixelVectors {
    Bytes16 part[3];
};

// Colours 0 .. Colours - 1 as pieces.
template <int Colours>
struct PixelPieces {
    uint64_t colour[1 + Colours];  // colour c at c + 1, after a word of zeros
    uint64_t top16[Colours];       // red, green in the word's last two bytes
    uint64_t bottom8[Colours];     // blue in its first byte
    uint64_t top8[Colours];        // red in its last byte
    uint64_t bottom16[Colours];    // green, blue in its first two bytes
};

// rgb(c) gives colour c as red | green << 8 | blue << 16.
template <int Colours, typename Rgb>
void BuildPieces(PixelPieces<Colours>& pieces, Rgb rgb) {
    pieces.colour[0] = 0;
    for (int c = 0; c < Colours; ++c) {
        const uint64_t p = rgb(c) & 0xFFFFFF;
        pieces.colour[1 + c] = p;
        pieces.top16[c] = p << 48;
        pieces.bottom8[c] = p >> 16;
        pieces.top8[c] = p << 56;
        pieces.bottom16[c] = p >> 8;
    }
}

namespace detail {

// Colour c's entry read that many bytes early.
template <int Colours>
inline uint64_t MovedUp(const PixelPieces<Colours>& pieces, uint8_t c, int bytes) {
    uint64_t word;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&pieces.colour[1 + c]) - bytes, 8);
    return word;
}

struct EightPixels {
    uint64_t first, second, third;
};

// Pixels 2 and 5 straddle two words.
template <int Colours>
inline EightPixels PackEight(const PixelPieces<Colours>& p, const uint8_t* c) {
    return EightPixels{MovedUp(p, c[0], 0) | MovedUp(p, c[1], 3) | p.top16[c[2]],
                       p.bottom8[c[2]] | MovedUp(p, c[3], 1) | MovedUp(p, c[4], 4) | p.top8[c[5]],
                       p.bottom16[c[5]] | MovedUp(p, c[6], 2) | MovedUp(p, c[7], 5)};
}

inline Bytes16 Join(uint64_t low, uint64_t high) { return reinterpret_cast<Bytes16>(Quads2{low, high}); }

}  // namespace detail

// Pixels of colours c[0] .. c[15], each below Colours.
template <int Colours>
inline PixelVectors PackSixteen(const PixelPieces<Colours>& pieces, const uint8_t* c) {
    const detail::EightPixels a = detail::PackEight(pieces, c);
    const detail::EightPixels b = detail::PackEight(pieces, c + 8);
    return PixelVectors{
        {detail::Join(a.first, a.second), detail::Join(a.third, b.first), detail::Join(b.second, b.third)}};
}

}  // namespace effects
