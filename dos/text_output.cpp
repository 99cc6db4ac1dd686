/*
 * Measures or formats text, then hands it to WriteBytes with its length.
 */
#include "dos/text_output.h"

#include "dos/file_output.h"

namespace dos {

namespace {

constexpr uint16_t StandardOutput = 1;

}  // namespace

void Write(uint16_t handle, const char* text) {
    uint16_t count = 0;
    while (text[count] != '\0') ++count;
    WriteBytes(handle, text, count);
}

void Print(const char* text) { Write(StandardOutput, text); }

void PrintNumber(uint32_t value) {
    // Ten digits hold 4294967295. They fill from the end: 305 occupies digits[7..9], and zero
    // still yields one digit.
    char digits[10];
    int n = 0;
    do {
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    WriteBytes(StandardOutput, digits + sizeof digits - n, static_cast<uint16_t>(n));
}

}  // namespace dos
