// Characters as the PC keyboard delivers them: (scan code, ASCII).
#pragma once
#include "pc/keyboard.h"

namespace host {

pc::KeyPress KeyForCharacter(char c);

}  // namespace host
