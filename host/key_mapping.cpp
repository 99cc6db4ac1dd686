/*
 * Builds the key press for a character or for a key named by the front-ends. Characters with a key
 * outside the rows are chosen by a switch, and the rest get their scan code from their place in a
 * row. Named keys that have a character take the same path, so both give equal results.
 */
#include "host/key_mapping.h"

#include <cctype>
#include <cstring>

namespace host {

namespace {

// US layout scan codes of the main block, by row.
struct Row {
    // Neighbouring keys have consecutive scan codes, so a key's code is firstScan plus its index
    // here.
    const char* keys;
    uint8_t firstScan;
};
constexpr Row Rows[] = {{"1234567890-=", 0x02}, {"qwertyuiop[]", 0x10}, {"asdfghjkl;'`", 0x1E}, {"zxcvbnm,./", 0x2C}};
// Same order as Rows, so a shifted character gets the scan code of its unshifted key.
constexpr Row ShiftedRows[] = {
    {"!@#$%^&*()_+", 0x02}, {"QWERTYUIOP{}", 0x10}, {"ASDFGHJKL:\"~", 0x1E}, {"ZXCVBNM<>?", 0x2C}};

uint8_t ScanFor(char c) {
    for (const auto* rows : {Rows, ShiftedRows}) {
        for (int r = 0; r < 4; ++r) {
            const char* at = std::strchr(rows[r].keys, c);
            // strchr also finds the terminating zero, hence the test of c. For 'e' the second row
            // gives 0x10 + 2 = 0x12.
            if (c != '\0' && at) return static_cast<uint8_t>(rows[r].firstScan + (at - rows[r].keys));
        }
    }
    return 0;
}

}  // namespace

pc::KeyPress KeyForCharacter(char c) {
    pc::KeyPress key;
    key.ascii = static_cast<uint8_t>(c);
    switch (c) {
        case '\x1B': key.scanCode = 0x01; break;
        case '\r': key.scanCode = 0x1C; break;
        case '\b': key.scanCode = 0x0E; break;
        case '\t': key.scanCode = 0x0F; break;
        case ' ': key.scanCode = 0x39; break;
        case '\x03': key.scanCode = 0x2E; break;  // Ctrl-C
        default: key.scanCode = ScanFor(c); break;
    }
    return key;
}

pc::KeyPress KeyForNamedKey(NamedKey key) {
    switch (key) {
        // Each shift key carries a bit of its own in the last member; the arrows leave it 0.
        case NamedKey::LeftShift: return {0x2A, 0, true, 0x02};
        case NamedKey::RightShift: return {0x36, 0, true, 0x01};
        case NamedKey::Ctrl: return {0x1D, 0, true, 0x04};
        case NamedKey::Alt: return {0x38, 0, true, 0x08};
        case NamedKey::Escape: return KeyForCharacter('\x1B');
        case NamedKey::Enter: return KeyForCharacter('\r');
        case NamedKey::Backspace: return KeyForCharacter('\b');
        case NamedKey::Tab: return KeyForCharacter('\t');
        case NamedKey::Up: return {0x48, 0, false, 0};
        case NamedKey::Down: return {0x50, 0, false, 0};
        case NamedKey::Left: return {0x4B, 0, false, 0};
        case NamedKey::Right: return {0x4D, 0, false, 0};
    }
    return {};
}

// F1 gives 0x3B and F10 gives 0x44.
pc::KeyPress KeyForFunctionKey(int n) { return {static_cast<uint8_t>(0x3B + (n - 1)), 0, false, 0}; }

}  // namespace host
