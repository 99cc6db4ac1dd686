// The real-mode runtime's 64-bit division, on the host: the same quotients
// and remainders as C++'s own, on both of its paths (one divide when the
// quotient fits in 32 bits, long division otherwise) and at the edges.
#include "dos/runtime/division.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr int64_t Min = std::numeric_limits<int64_t>::min();
constexpr int64_t Max = std::numeric_limits<int64_t>::max();

struct Case {
    int64_t dividend, divisor;
};

void ExpectAsCpp(int64_t n, int64_t d) {
    int64_t r = 0;
    const int64_t q = dos::DivideSigned(n, d, &r);
    EXPECT_EQ(q, n / d) << n << " / " << d;
    EXPECT_EQ(r, n % d) << n << " % " << d;
    const auto un = static_cast<uint64_t>(n), ud = static_cast<uint64_t>(d);
    uint64_t ur = 0;
    EXPECT_EQ(dos::DivideUnsigned(un, ud, &ur), un / ud) << un << " / " << ud;
    EXPECT_EQ(ur, un % ud) << un << " % " << ud;
}

TEST(DosDivision, GivesCppsQuotientsAndRemainders) {
    const Case cases[] = {
        {0, 1},
        {7, 2},
        {-7, 2},
        {7, -2},
        {-7, -2},
        {1LL << 40, 3},
        {-(1LL << 40), 7},
        {Max, 1},
        {Min, 1},
        {Max, -1},
        {Min + 1, -1},
        {Max, Max},
        {Min, Max},
        {Max, 1LL << 33},
        {Min, 1LL << 62},
        {(1LL << 51) - 1, 1000003},
        {-(1LL << 51), -65537},
        {0xFFFFFFFFLL, 0xFFFFFFFFLL},
        {0x100000000LL, 0xFFFFFFFFLL},
        {Max, 0x100000001LL},
    };
    for (const Case& c : cases) ExpectAsCpp(c.dividend, c.divisor);
    std::mt19937_64 random(13);
    for (int i = 0; i < 20000; ++i) {
        const auto n = static_cast<int64_t>(random());
        auto d = static_cast<int64_t>(random()) >> (random() % 64);
        if (d == 0 || (n == Min && d == -1)) continue;
        ExpectAsCpp(n, d);
    }
}

// C++ leaves it undefined; the runtime gives the quotient wrapped to 64 bits.
TEST(DosDivision, TheOneQuotientBeyondSixtyFourBitsWraps) {
    int64_t r = 1;
    EXPECT_EQ(dos::DivideSigned(Min, -1, &r), Min);
    EXPECT_EQ(r, 0);
}

}  // namespace
