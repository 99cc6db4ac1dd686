/*
 * Splits the command tail at spaces and tabs and compares each piece with the wanted word,
 * ignoring the case of ASCII letters on both sides.
 */
#include "dos/command_line.h"

#include <cstdint>

extern "C" const char __psp[256];  // offset 0: dos/program.ld

namespace dos {

namespace {

// PSP offsets: the tail's length, then its characters.
constexpr int TailLength = 0x80;
constexpr int Tail = 0x81;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool CommandLineHas(const char* word) {
    const char* tail = &__psp[Tail];
    const int length = static_cast<uint8_t>(__psp[TailLength]);
    for (int start = 0; start < length;) {
        int end = start;
        while (end < length && !IsBlank(tail[end])) ++end;
        int k = 0;
        while (start + k < end && word[k] != '\0' && Upper(tail[start + k]) == Upper(word[k])) ++k;
        // Both must end together: for /FRAMES neither /FRAME nor /FRAMES2 matches. The last test
        // rejects the empty piece between two adjacent blanks.
        if (start + k == end && word[k] == '\0' && end > start) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace dos
