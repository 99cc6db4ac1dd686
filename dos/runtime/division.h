// 64-bit division for the real-mode build: the compiler calls __divdi3 and
// its kin for the projection's 64-bit quotients. A quotient that fits in 32
// bits takes a single divide instruction; the rest is long division by
// 32-bit halves. Also compiled on the host, for its tests.
#pragma once
#include <cstdint>

namespace dos {

// Both with divisor != 0; the remainder goes to *remainder when it is given.
uint64_t DivideUnsigned(uint64_t dividend, uint64_t divisor, uint64_t* remainder);
// Truncating, as C++ divides; INT64_MIN / -1 gives INT64_MIN (the wrapped quotient).
int64_t DivideSigned(int64_t dividend, int64_t divisor, int64_t* remainder);

}  // namespace dos
