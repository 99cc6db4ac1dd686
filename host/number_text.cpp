/*
 * Reads unsigned numbers of either base through one routine, which writes the result only when the
 * whole text was good.
 */
#include "host/number_text.h"

namespace host {

namespace {

int DigitValue(char c, int base) {
    int digit = base;  // not a digit
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    return digit < base ? digit : -1;
}

bool ParseDigits(std::string_view text, int base, uint32_t& value) {
    if (text.empty()) return false;
    // Wider than the result so that overflow shows: v is at most UINT32_MAX before a step, and
    // that times 16 plus 15 still fits.
    uint64_t v = 0;
    for (char c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (v > UINT32_MAX) return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

bool ParseDecimal(std::string_view text, uint32_t& value) { return ParseDigits(text, 10, value); }
bool ParseHex(std::string_view text, uint32_t& value) { return ParseDigits(text, 16, value); }

}  // namespace host
