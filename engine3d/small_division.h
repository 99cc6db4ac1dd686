// Truncating division by a face's height in rows, the rasteriser's most
// frequent division. For the values a face on the picture gives (a dividend
// below 2^25 in size, a divisor of 1..256) it multiplies by a reciprocal
// from a table instead: exactly the quotient of the divide instruction, at
// a fraction of its cost. Other values take the division itself.
#pragma once
#include <cstdint>

namespace engine3d {

constexpr int32_t SmallDivisorLimit = 256;
constexpr uint32_t SmallDividendLimit = 1u << 25;
constexpr int ReciprocalShift = 33;

// ceil(2^33 / d). With m < 2^25 and d <= 2^8, m * reciprocal / 2^33 lies
// within 1/d above m / d, so its floor is floor(m / d); the product stays
// below 2^58.
struct ReciprocalTable {
    uint64_t value[SmallDivisorLimit + 1];
};

constexpr ReciprocalTable MakeReciprocals() {
    ReciprocalTable table{};
    for (int32_t d = 1; d <= SmallDivisorLimit; ++d) {
        table.value[d] = ((uint64_t{1} << ReciprocalShift) + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d);
    }
    return table;
}

inline constexpr ReciprocalTable Reciprocals = MakeReciprocals();

// n / d, truncating toward zero, for d > 0.
constexpr int32_t DivideByRows(int32_t n, int32_t d) {
    const uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    if (d > SmallDivisorLimit || magnitude >= SmallDividendLimit) return n / d;
    const auto quotient = static_cast<int32_t>((magnitude * Reciprocals.value[d]) >> ReciprocalShift);
    return n < 0 ? -quotient : quotient;
}

}  // namespace engine3d
