#include "display/scanline_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "surfaces/rgb_buffer.h"

namespace display {
namespace {

// Both packings give the row's scanlines: byte k of word w of a scanline is
// its component of pixel 2 x (4w + k) + firstColumn, green and blue on their
// ramps; also with bytes beyond the picture's 0..63.
TEST(ScanlineWords, BothPackingsLayOutTheRowsScanlines) {
    std::vector<uint8_t> row(surfaces::RgbRowBytes);
    uint32_t x = 2463534242u;
    for (int trial = 0; trial < 20; ++trial) {
        for (uint8_t& b : row) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            b = static_cast<uint8_t>(trial < 10 ? x % 64 : x);
        }
        for (int firstColumn : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "trial " << trial << ", first column " << firstColumn);
            std::vector<uint32_t> expected(WordsPerRow);
            for (int c = 0; c < 3; ++c) {
                const uint32_t ramp = c == 0 ? 0 : c == 1 ? GreenRampBase : BlueRampBase;
                for (int w = 0; w < WordsPerScanline; ++w) {
                    for (int k = 0; k < 4; ++k) {
                        const int pixel = 2 * (4 * w + k) + firstColumn;
                        expected[c * WordsPerScanline + w] |= (row[3 * pixel + c] | ramp) << (8 * k);
                    }
                }
            }
            std::vector<uint32_t> bytes(WordsPerRow), vectors(WordsPerRow);
            PackRowByBytes(row.data(), firstColumn, bytes.data());
            PackRowInVectors(row.data(), firstColumn, vectors.data());
            EXPECT_EQ(bytes, expected);
            EXPECT_EQ(vectors, expected);
        }
    }
}

}  // namespace
}  // namespace display
