#include "engine3d/small_division.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Dividends where a quotient changes (d below 2^20), and where the table
// stops applying.
std::vector<int32_t> DividendsFor(int32_t d, std::mt19937& random) {
    std::vector<int32_t> values = {
        0, 1, -1, d - 1, d, -d, -d + 1, INT32_MIN, INT32_MAX, (1 << 25) - 1, 1 << 25, -(1 << 25) + 1, -(1 << 25)};
    for (int k = 0; k < 64 && d <= (1 << 20); ++k) {
        const auto multiple = static_cast<int32_t>(random() % ((1u << 25) / static_cast<uint32_t>(d))) * d;
        for (const int32_t near : {multiple - 1, multiple, multiple + 1}) {
            values.push_back(near);
            values.push_back(-near);
        }
        values.push_back(static_cast<int32_t>(random()));
    }
    return values;
}

// The divide instruction's quotient, truncated toward zero, for every
// divisor a face's height gives and around it.
TEST(SmallDivisionTest, EqualsTheTruncatingQuotient) {
    std::mt19937 random(7);
    for (int32_t d = 1; d <= engine3d::SmallDivisorLimit + 44; ++d) {
        for (const int32_t n : DividendsFor(d, random)) {
            ASSERT_EQ(engine3d::DivideByRows(n, d), n / d) << n << " / " << d;
        }
    }
    for (const int32_t d : {1000, 65535, 1 << 20, INT32_MAX}) {
        for (const int32_t n : DividendsFor(d, random))
            ASSERT_EQ(engine3d::DivideByRows(n, d), n / d) << n << " / " << d;
    }
}

}  // namespace
