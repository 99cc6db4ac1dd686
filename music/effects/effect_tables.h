// Constant tables of the channel effects.
#pragma once
#include <cstdint>

namespace music {

// One period of round(128 sin(2 pi i / 64)), limited to -128..127.
inline constexpr int8_t VibratoTable[64] = {
    0,    13,   25,   37,   49,   60,   71,   81,  91,  99,  106,  113,  118,  122,  126,  127,
    127,  127,  126,  122,  118,  113,  106,  99,  91,  81,  71,   60,   49,   37,   25,   13,
    0,    -13,  -25,  -37,  -49,  -60,  -71,  -81, -91, -99, -106, -113, -118, -122, -126, -127,
    -128, -127, -126, -122, -118, -113, -106, -99, -91, -81, -71,  -60,  -49,  -37,  -25,  -13};

// round(65536 x 2^(-n/12)), entry 0 held at 65,535: the high 16 bits of
// period x entry n raise the pitch by n semitones.
inline constexpr uint16_t SemitoneRatioTable[16] = {65535, 61858, 58386, 55109, 52016, 49097, 46341, 43740,
                                                    41285, 38968, 36781, 34716, 32768, 30929, 29193, 27554};

}  // namespace music
