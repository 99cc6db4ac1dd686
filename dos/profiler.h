// A sampling profiler, for measurements from outside (TRICHROM.EXE /PROFILE):
// the real-time clock's periodic interrupt, 1,024 times a second, counts
// where the program was, in 8-byte slices of its code segment; at the end
// the counts go to PROFILE.BIN. In DOSBox an instruction takes one cycle,
// so the counts share out the instructions.
#pragma once

namespace dos {

// Takes its memory from DOS, so it first shrinks the program's block to
// the image as the program itself does. False, with nothing changed, when
// DOS has no memory for the counts.
bool StartProfiler();
// The clock and its vector as they were, the counts to the file.
void StopProfiler();

}  // namespace dos
