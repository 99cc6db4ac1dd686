// Text to standard output (DOS function 40h), so that it can be redirected.
#pragma once
#include <cstdint>

namespace dos {

void Print(const char* text);  // up to its NUL
void PrintNumber(uint32_t value);

}  // namespace dos
