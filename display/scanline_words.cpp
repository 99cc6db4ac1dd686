#include "display/scanline_words.h"

#include <cstring>

#include "surfaces/rgb_buffer.h"

namespace display {

namespace {

constexpr uint32_t GreenRampWord = GreenRampBase * 0x01010101u;
constexpr uint32_t BlueRampWord = BlueRampBase * 0x01010101u;
static_assert(surfaces::RgbRowBytes == 3 * 8 * WordsPerScanline, "eight pixels, two of each pass, a word");

// Component `c` of four pixels two apart, from `pixel` on, as a word.
uint32_t FourBytes(const uint8_t* pixel, int c) {
    return uint32_t{pixel[c]} | uint32_t{pixel[6 + c]} << 8 | uint32_t{pixel[12 + c]} << 16 |
           uint32_t{pixel[18 + c]} << 24;
}

typedef uint16_t Words8 __attribute__((vector_size(16)));
typedef uint8_t Bytes8 __attribute__((vector_size(8)));

uint16_t Word16(const uint8_t* at) {
    uint16_t w;
    std::memcpy(&w, at, 2);
    return w;
}

// The pairs of bytes from `at` on, six bytes apart: a pixel's component
// and the next one, for eight pixels of a pass.
Words8 EightPairs(const uint8_t* at) {
    return Words8{Word16(at),      Word16(at + 6),  Word16(at + 12), Word16(at + 18),
                  Word16(at + 24), Word16(at + 30), Word16(at + 36), Word16(at + 42)};
}

void StoreTwoWords(uint32_t* to, Bytes8 bytes, uint32_t ramp) {
    uint32_t words[2];
    std::memcpy(words, &bytes, sizeof words);
    to[0] = words[0] | ramp;
    to[1] = words[1] | ramp;
}

}  // namespace

void PackRowByBytes(const uint8_t* row, int firstColumn, uint32_t* words) {
    for (int group = 0; group < WordsPerScanline; ++group) {
        const uint8_t* pixel = &row[(8 * group + firstColumn) * 3];
        words[group] = FourBytes(pixel, 0);
        words[WordsPerScanline + group] = FourBytes(pixel, 1) | GreenRampWord;
        words[2 * WordsPerScanline + group] = FourBytes(pixel, 2) | BlueRampWord;
    }
}

// Sixteen pixels at a time: the pairs (red, green) and (green, blue) of the
// pass's eight, split into their low and high bytes.
void PackRowInVectors(const uint8_t* row, int firstColumn, uint32_t* words) {
    for (int group = 0; group < WordsPerScanline; group += 2) {
        const uint8_t* pixel = &row[(8 * group + firstColumn) * 3];
        const Words8 redGreen = EightPairs(pixel);
        const Words8 greenBlue = EightPairs(pixel + 1);
        StoreTwoWords(&words[group], __builtin_convertvector(redGreen & 0xFF, Bytes8), 0);
        StoreTwoWords(&words[WordsPerScanline + group], __builtin_convertvector(redGreen >> 8, Bytes8), GreenRampWord);
        StoreTwoWords(&words[2 * WordsPerScanline + group], __builtin_convertvector(greenBlue >> 8, Bytes8),
                      BlueRampWord);
    }
}

}  // namespace display
