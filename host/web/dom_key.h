// A web page's keyboard events as the PC keyboard delivers them. The page's
// `key` names the character typed (shift and layout applied) or the key.
#pragma once
#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace host {

struct DomKeyEvent {
    std::string_view key;   // KeyboardEvent.key: "a", "A", "!", "Enter", "F1", "Shift", ...
    std::string_view code;  // KeyboardEvent.code: tells the two Shift keys apart
    bool ctrl = false;
    bool meta = false;  // the system's own key: its combinations belong to the system
};

// Nothing for keys a PC keyboard has no answer for (F11, F12, Meta, dead
// keys, characters outside ASCII) and for the system's combinations.
std::optional<pc::KeyPress> KeyForDomEvent(const DomKeyEvent& event);

}  // namespace host
