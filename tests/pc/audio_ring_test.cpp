#include "pc/audio_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <ostream>
#include <thread>
#include <vector>

namespace pc {
namespace {

struct FlowCase {
    const char* name;
    size_t capacity;
    size_t writeChunk;
    size_t readChunk;
};

void PrintTo(const FlowCase& c, std::ostream* out) { *out << c.name; }

class RingFlow : public ::testing::TestWithParam<FlowCase> {};

// A counting sequence through a small ring, in chunks that do not divide
// its size, round and round its end many times: every sample comes out
// once, in order, and a full ring takes only what it has room for.
TEST_P(RingFlow, KeepsOrderRoundTheEnd) {
    const FlowCase c = GetParam();
    AudioRing ring(c.capacity);
    constexpr int Total = 1000;
    int written = 0;
    std::vector<int16_t> heard;
    while (heard.size() < static_cast<size_t>(Total)) {
        std::vector<int16_t> chunk(std::min<size_t>(c.writeChunk, Total - written));
        std::iota(chunk.begin(), chunk.end(), static_cast<int16_t>(written));
        const size_t room = c.capacity - ring.Available();
        const size_t taken = ring.Write(chunk.data(), chunk.size());
        ASSERT_EQ(taken, std::min(room, chunk.size()));
        written += static_cast<int>(taken);
        ASSERT_LE(ring.Available(), c.capacity);
        std::vector<int16_t> out(c.readChunk);
        out.resize(ring.Read(out.data(), out.size()));
        heard.insert(heard.end(), out.begin(), out.end());
    }
    std::vector<int16_t> expected(Total);
    std::iota(expected.begin(), expected.end(), int16_t{0});
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(ring.Available(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RingFlow,
                         ::testing::Values(FlowCase{"OneSample", 1, 1, 1},
                                           FlowCase{"WritesLargerThanTheRing", 7, 10, 3},
                                           FlowCase{"ReadsLargerThanWrites", 8, 3, 5},
                                           FlowCase{"WritesFillingItExactly", 8, 8, 8},
                                           FlowCase{"SlowReader", 5, 4, 1}),
                         [](const ::testing::TestParamInfo<FlowCase>& info) { return info.param.name; });

// A stereo frame goes in whole or not at all, also where it would straddle
// the end of the storage, so that left and right never trade places.
TEST(AudioRing, AFrameGoesInWholeOrNotAtAll) {
    AudioRing ring(5);
    const int16_t a[2] = {1, 2}, b[2] = {3, 4}, c[2] = {5, 6};
    int16_t out[5];
    ASSERT_TRUE(ring.WriteFrame(a, 2));
    ASSERT_EQ(ring.Read(out, 2), 2u);
    ASSERT_TRUE(ring.WriteFrame(b, 2));
    ASSERT_TRUE(ring.WriteFrame(c, 2));  // samples at positions 4 and 0 of the storage
    EXPECT_FALSE(ring.WriteFrame(a, 2)) << "one place left";
    EXPECT_EQ(ring.Available(), 4u);
    ASSERT_EQ(ring.Read(out, 5), 4u);
    EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{3, 4, 5, 6}));
}

TEST(AudioRing, DiscardDropsWhatWaitsUpToTheCount) {
    AudioRing ring(4);
    const int16_t samples[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(ring.Write(samples, 3), 3u);
    EXPECT_EQ(ring.Discard(2), 2u);
    ASSERT_EQ(ring.Write(samples + 3, 3), 3u);  // round the end
    EXPECT_EQ(ring.Discard(), 4u);
    EXPECT_EQ(ring.Discard(), 0u);
    int16_t out[1];
    EXPECT_EQ(ring.Read(out, 1), 0u);
}

// The card's thread and the host's, side by side, the ring much smaller than
// what passes through it: nothing lost, doubled or out of order.
TEST(AudioRing, OneWriterAndOneReaderOnTwoThreads) {
    constexpr int Total = 200000;
    AudioRing ring(61);
    std::thread writer([&] {
        int16_t next = 0;
        for (int sent = 0; sent < Total;) {
            if (ring.Write(&next, 1) == 1) {
                ++next;
                ++sent;
            }
        }
    });
    std::vector<int16_t> heard;
    heard.reserve(Total);
    while (heard.size() < static_cast<size_t>(Total)) {
        int16_t out[16];
        const size_t n = ring.Read(out, 16);
        heard.insert(heard.end(), out, out + n);
    }
    writer.join();
    int16_t expected = 0;
    for (size_t i = 0; i < heard.size(); ++i, ++expected) ASSERT_EQ(heard[i], expected) << "sample " << i;
}

}  // namespace
}  // namespace pc
