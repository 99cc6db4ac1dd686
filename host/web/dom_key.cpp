/*
 * Turns one DOM key event into at most one PC key press. Meta is refused first, then Shift, the
 * table of named keys, the function keys and printable ASCII are tried in that order, and the
 * first that fits decides. No state is kept between events.
 */
#include "host/web/dom_key.h"

#include <charconv>

#include "host/key_mapping.h"

namespace host {

namespace {

struct Named {
    std::string_view key;
    NamedKey named;
};
constexpr Named NamedKeys[] = {
    {"Control", NamedKey::Ctrl},        {"Alt", NamedKey::Alt},
    {"Escape", NamedKey::Escape},       {"Enter", NamedKey::Enter},
    {"Backspace", NamedKey::Backspace}, {"Tab", NamedKey::Tab},
    {"ArrowUp", NamedKey::Up},          {"ArrowDown", NamedKey::Down},
    {"ArrowLeft", NamedKey::Left},      {"ArrowRight", NamedKey::Right},
};

constexpr int FunctionKeys = 10;

}  // namespace

std::optional<pc::KeyPress> KeyForDomEvent(const DomKeyEvent& event) {
    const std::string_view key = event.key;
    if (event.meta || key == "Meta") return std::nullopt;
    if (key == "Shift") {
        return KeyForNamedKey(event.code == "ShiftRight" ? NamedKey::RightShift : NamedKey::LeftShift);
    }
    for (const Named& n : NamedKeys) {
        if (n.key == key) return KeyForNamedKey(n.named);
    }
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        int n = 0;
        const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
        // The end test refuses a partly numeric name: "F1x" parses as 1 but stops at the x. "F12"
        // parses whole and fails the range.
        if (error == std::errc() && end == key.data() + key.size() && n >= 1 && n <= FunctionKeys) {
            return KeyForFunctionKey(n);
        }
        return std::nullopt;
    }
    // Non-ASCII characters take several bytes in UTF-8, so the size test drops them.
    if (key.size() != 1 || key[0] < ' ' || key[0] > '~') return std::nullopt;
    const char c = key[0];
    if (event.ctrl && (c == 'c' || c == 'C')) return KeyForCharacter('\x03');
    return KeyForCharacter(c);
}

}  // namespace host
