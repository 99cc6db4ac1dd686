/*
 * Divides 64-bit integers with 32-bit divl instructions. The signed form passes the magnitudes to
 * the unsigned form and then puts the signs back. The unsigned form branches on whether the
 * divisor fits in 32 bits, and both branches keep the high half below the divisor, since divl
 * faults on a quotient over 32 bits.
 */
#include "dos/runtime/division.h"

namespace dos {

namespace {

// (high:low) / divisor with high < divisor, so that the quotient fits: one
// divl.
uint32_t DivideFitting(uint32_t high, uint32_t low, uint32_t divisor, uint32_t* remainder) {
    uint32_t quotient;
    asm("divl %[divisor]" : "=a"(quotient), "=d"(*remainder) : "a"(low), "d"(high), [divisor] "rm"(divisor));
    return quotient;
}

int LeadingZeros(uint64_t value) { return __builtin_clzll(value); }

}  // namespace

uint64_t DivideUnsigned(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
    const auto high = static_cast<uint32_t>(dividend >> 32), low = static_cast<uint32_t>(dividend);
    uint64_t quotient, rest;
    if (divisor >> 32 == 0) {
        const auto d = static_cast<uint32_t>(divisor);
        uint32_t r;
        if (high < d) {
            quotient = DivideFitting(high, low, d, &r);
        } else {
            // Long division in two digits of 32 bits: r1 < d, so the second divl fits as well.
            uint32_t r1;
            const uint32_t q1 = DivideFitting(0, high, d, &r1);
            quotient = uint64_t{q1} << 32 | DivideFitting(r1, low, d, &r);
        }
        rest = r;
    } else {
        // The divisor has more than 32 bits, so the quotient fewer than 32:
        // estimate it from the divisor's top 32 bits, then correct by one.
        const int shift = 32 - LeadingZeros(divisor);
        // The shift leaves the divisor's leading 1 in bit 31, so top is at least 2^31, while the
        // halved dividend's high word is below that.
        const auto top = static_cast<uint32_t>(divisor >> shift);
        uint32_t ignored;
        const uint64_t shifted = dividend >> 1;
        uint64_t q = DivideFitting(static_cast<uint32_t>(shifted >> 32), static_cast<uint32_t>(shifted), top, &ignored);
        q >>= shift - 1;
        // The estimate is exact or one too large; lowered by one, it cannot make rest wrap below
        // zero. For 2^33 / 2^32, q goes 2, 1, and the correction makes it 2 with rest 0.
        if (q != 0) --q;
        rest = dividend - q * divisor;
        if (rest >= divisor) {
            ++q;
            rest -= divisor;
        }
        quotient = q;
    }
    if (remainder) *remainder = rest;
    return quotient;
}

int64_t DivideSigned(int64_t dividend, int64_t divisor, int64_t* remainder) {
    const bool negativeDividend = dividend < 0, negativeDivisor = divisor < 0;
    // Negated as unsigned, so that INT64_MIN becomes 2^63 without signed overflow.
    const uint64_t n = negativeDividend ? 0 - static_cast<uint64_t>(dividend) : static_cast<uint64_t>(dividend);
    const uint64_t d = negativeDivisor ? 0 - static_cast<uint64_t>(divisor) : static_cast<uint64_t>(divisor);
    uint64_t r;
    uint64_t q = DivideUnsigned(n, d, &r);
    if (negativeDividend != negativeDivisor) q = 0 - q;
    // The remainder takes the dividend's sign: -7 / 2 gives -3 and -1.
    if (negativeDividend) r = 0 - r;
    if (remainder) *remainder = static_cast<int64_t>(r);
    return static_cast<int64_t>(q);
}

}  // namespace dos

// The names the compiler calls.
extern "C" {
int64_t __divdi3(int64_t a, int64_t b) { return dos::DivideSigned(a, b, nullptr); }
int64_t __moddi3(int64_t a, int64_t b) {
    int64_t r;
    dos::DivideSigned(a, b, &r);
    return r;
}
uint64_t __udivdi3(uint64_t a, uint64_t b) { return dos::DivideUnsigned(a, b, nullptr); }
uint64_t __umoddi3(uint64_t a, uint64_t b) {
    uint64_t r;
    dos::DivideUnsigned(a, b, &r);
    return r;
}
}
