// Text to a DOS file handle (function 40h); to standard output, so that it
// can be redirected.
#pragma once
#include <cstdint>

namespace dos {

void Write(uint16_t handle, const char* text);  // up to its NUL
void Print(const char* text);
void PrintNumber(uint32_t value);

}  // namespace dos
