// Truncating division of integers below 2^52 in size, which the engine does
// for every projected vertex and every face. Where the machine has SSE2 it
// goes through the double-precision divider, which is pipelined where the
// integer divider is not: the quotient of two such integers rounds to within
// 2^-53 of itself and never across an integer (an inexact quotient lies at
// least 1/|n| of itself away from one), so its truncation is the integer
// quotient, bit for bit. Elsewhere (a machine without a vector unit, such as
// the real-mode build) it is the integer division itself.
#pragma once
#include <cstdint>

#if defined(__SSE2__)
#define ENGINE_DIVIDES_IN_DOUBLES 1
#else
#define ENGINE_DIVIDES_IN_DOUBLES 0
#endif

namespace engine3d {

// n / d for |n| < 2^52 and d != 0.
inline int64_t DivideTruncating(int64_t n, int32_t d) {
#if ENGINE_DIVIDES_IN_DOUBLES
    return static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
#else
    return n / d;
#endif
}

}  // namespace engine3d
