// Puts every PROGRAM_STATE global back to its load-time value, as the
// machine does before each run of the program, so that each test starts
// from the program's initial state.
#pragma once

namespace music_test {

void ResetProgramState();

}  // namespace music_test
