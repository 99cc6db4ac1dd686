/*
 * Checks DivideTruncating against the language's own 64-bit division, which truncates toward zero.
 * For each divisor, fixed or random, DividendsFor supplies dividends of both signs across the
 * projection's range, and the two quotients must be equal.
 */
#include "engine3d/exact_division.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The projection's dividends are a 32-bit coordinate times 256.
constexpr int64_t Largest = int64_t{INT32_MAX} * 256;
constexpr int64_t Smallest = int64_t{INT32_MIN} * 256;

// Around the multiples of d, where a truncated quotient steps, up to the
// largest dividends; and the extremes.
std::vector<int64_t> DividendsFor(int32_t d, std::mt19937_64& random) {
    std::vector<int64_t> values = {0, 1, -1, Largest, Smallest, Largest - 1, Smallest + 1};
    // Widened before negating, since -INT32_MIN does not fit in 32 bits. Even for that divisor
    // Largest / magnitude is 255, so the modulus below is never 0.
    const int64_t magnitude = d < 0 ? -int64_t{d} : int64_t{d};
    for (int k = 0; k < 200; ++k) {
        const auto multiple = static_cast<int64_t>(random() % static_cast<uint64_t>(Largest / magnitude)) * magnitude;
        // The quotient steps here: for 7, 20 gives 2 but 21 gives 3.
        for (const int64_t near : {multiple - 1, multiple, multiple + 1}) {
            values.push_back(near);
            values.push_back(-near);
        }
        values.push_back(Smallest + static_cast<int64_t>(random() % static_cast<uint64_t>(Largest - Smallest)));
    }
    return values;
}

TEST(ExactDivisionTest, EqualsTheIntegerQuotientTruncatedTowardZero) {
    std::mt19937_64 random(11);
    std::vector<int32_t> divisors = {
        1, -1, 2, -2, 3, -3, 7, 255, 256, -256, 65535, (1 << 20) + 1, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (int k = 0; k < 100; ++k) divisors.push_back(static_cast<int32_t>(random()));
    for (const int32_t d : divisors) {
        // A random divisor can be 0, which has no quotient.
        if (d == 0) continue;
        for (const int64_t n : DividendsFor(d, random)) {
            ASSERT_EQ(engine3d::DivideTruncating(n, d), n / d) << n << " / " << d;
        }
    }
}

}  // namespace
