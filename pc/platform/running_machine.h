// What each platform/ operation acts on: the machine that runs the program.
#pragma once
#include "pc/machine.h"

namespace platform {

inline pc::Machine& M() { return pc::Machine::Current(); }

}  // namespace platform
