// The display's own frame rate, from the VGA timing the machine emulates:
// the dot clock over the dots of a frame, 25,175,000 / (800 x 449) =
// 125,875 / 1,796 Hz, about 70.086 frames a second.
#pragma once
#include <cstdint>
#include <numeric>

#include "pc/vga.h"

namespace host {

struct Fraction {
    int64_t num;
    int64_t den;
};

constexpr Fraction Reduced(int64_t num, int64_t den) { return {num / std::gcd(num, den), den / std::gcd(num, den)}; }

inline constexpr Fraction DisplayRate =
    Reduced(static_cast<int64_t>(pc::Vga::DotClockHz), int64_t{pc::Vga::DotsPerLine} * pc::Vga::LinesPerFrame);

}  // namespace host
