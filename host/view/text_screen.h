// The 8x16 font of text mode, made from Debian's console font at build time.
#pragma once
#include <cstdint>

namespace host {

extern const uint8_t ConsoleFont[256][16];

}  // namespace host
