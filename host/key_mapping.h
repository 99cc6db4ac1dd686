// Characters as the PC keyboard delivers them: (scan code, ASCII).
#pragma once
#include "pc/keyboard.h"

namespace host {

pc::KeyPress KeyForCharacter(char c);

// Keys that are no character of their own, for the front-ends' translations.
enum class NamedKey { LeftShift, RightShift, Ctrl, Alt, Escape, Enter, Backspace, Tab, Up, Down, Left, Right };
pc::KeyPress KeyForNamedKey(NamedKey key);
// F1 to F10 (n = 1..10).
pc::KeyPress KeyForFunctionKey(int n);

}  // namespace host
