// The program entry's first step, as the show takes it: the program's DOS
// block shrunk to the program and the module behind it.
#pragma once
#include <cstddef>

namespace play {

// From the PSP to the module's end and its tail, so that DOS hands out the
// driver's blocks behind it.
void ShrinkProgramBlock(size_t moduleBytes);

}  // namespace play
