// Numbers as the command line takes them: the digits of their base and
// nothing else (no sign, space, prefix or suffix), within 32 bits.
#pragma once
#include <cstdint>
#include <string_view>

namespace host {

bool ParseDecimal(std::string_view text, uint32_t& value);
bool ParseHex(std::string_view text, uint32_t& value);

}  // namespace host
