#include "pc/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pc {
namespace {

uint64_t CyclesByWideDivision(Time t, uint64_t hertz) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t) * hertz / Second);
}

Time CycleTimeByWideDivision(uint64_t cycle, uint64_t hertz) {
    return static_cast<Time>((static_cast<unsigned __int128>(cycle) * Second + hertz - 1) / hertz);
}

// The machine's clocks, counted at times around whole seconds, a few days
// in, and spread over a show's length: always the exact floor; and the
// time of a cycle always the exact ceiling.
TEST(Clock, CyclesAndTheirTimesAreExact) {
    for (uint64_t hertz : {1193182ull, 25175000ull, 617400ull, 1ull, 9999999999999ull}) {
        SCOPED_TRACE(hertz);
        for (Time t : {Time{0}, Time{1}, Second - 1, Second, Second + 1, 3 * Second - 1, 400000 * Second + 999999,
                       Time{0xFFFFFFFFFFFF}}) {
            ASSERT_EQ(CyclesAt(t, hertz), CyclesByWideDivision(t, hertz)) << t;
        }
        uint64_t x = 88172645463325252u;
        for (int i = 0; i < 100000; ++i) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            const Time t = x % (300 * Second);
            ASSERT_EQ(CyclesAt(t, hertz), CyclesByWideDivision(t, hertz)) << t;
            const uint64_t n = CyclesAt(t, hertz);
            ASSERT_EQ(CycleTime(n, hertz), CycleTimeByWideDivision(n, hertz)) << n;
            ASSERT_EQ(CycleTime(n + 1, hertz), CycleTimeByWideDivision(n + 1, hertz)) << n + 1;
            ASSERT_EQ(CyclesAt(CycleTime(n, hertz), hertz), n) << "a cycle's own time counts it";
            ASSERT_LE(CycleTime(n, hertz), t);
        }
    }
}

}  // namespace
}  // namespace pc
