// The crawlers' random numbers: a 32-bit linear-feedback shift register.
#pragma once
#include <cstdint>

namespace effects {

constexpr uint32_t RandomSeed = 0xC39F7813;

extern uint32_t RandomState;

// The next n bits, the first drawn being the most significant. Each bit is
// bit 0 of the state; the state then shifts right and takes bit 10 XOR
// bit 15 as its new bit 31.
uint16_t RandomBits(int n);

}  // namespace effects
