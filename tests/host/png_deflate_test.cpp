// Our deflate against zlib's inflate: every stream it makes inflates to the
// bytes it was given, whatever their shape, including a spread of byte
// frequencies whose Huffman tree is deeper than the 15 bits deflate allows.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/png_deflate.h"

namespace host {
namespace {

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& stream, size_t size) {
    std::vector<uint8_t> out(size + 1);
    uLongf length = out.size();
    EXPECT_EQ(uncompress(out.data(), &length, stream.data(), stream.size()), Z_OK);
    out.resize(length);
    return out;
}

// Byte k Fibonacci(k + 2) times (1, 2, 3, 5, ...), k = 0..20, all in one
// block: with the block's end symbol (once) the Huffman tree is a chain 21
// deep. Laid out so that no byte comes three times in a row, which would
// make runs instead.
std::vector<uint8_t> FibonacciSpread() {
    std::vector<uint32_t> left(21);
    left[0] = 1;
    left[1] = 2;
    for (size_t k = 2; k < left.size(); ++k) left[k] = left[k - 1] + left[k - 2];
    std::vector<uint8_t> bytes;
    for (;;) {
        int pick = -1;
        for (int k = 0; k < static_cast<int>(left.size()); ++k) {
            const size_t n = bytes.size();
            const bool third = n >= 2 && bytes[n - 1] == k && bytes[n - 2] == k;
            if (left[k] > 0 && !third && (pick < 0 || left[k] > left[pick])) pick = k;
        }
        if (pick < 0) break;
        bytes.push_back(static_cast<uint8_t>(pick));
        --left[pick];
    }
    return bytes;
}

TEST(RunLengthZlib, InflatesToWhatItWasGiven) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> acrossBlocks(200000, 9);
    for (size_t i = 0; i < acrossBlocks.size(); i += 1000) acrossBlocks[i] = static_cast<uint8_t>(i >> 10);
    std::vector<uint8_t> everyByte(256 * 40);
    for (size_t i = 0; i < everyByte.size(); ++i) everyByte[i] = static_cast<uint8_t>(i * 97 + i / 256);
    const Case cases[] = {
        {"nothing", {}},
        {"one byte", {42}},
        {"a run after one byte", std::vector<uint8_t>(1000, 5)},
        {"long runs across the 64 KiB blocks", acrossBlocks},
        {"every byte value, no runs", everyByte},
        {"a Huffman tree deeper than 15 bits", FibonacciSpread()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> stream;
        AppendRunLengthZlib(c.bytes.data(), c.bytes.size(), stream);
        EXPECT_EQ(Inflated(stream, c.bytes.size()), c.bytes);
    }
}

}  // namespace
}  // namespace host
