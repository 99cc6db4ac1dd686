#include "tests/music/program_reset.h"

#include <cstring>
#include <vector>

// The linker marks the bounds of the section that PROGRAM_STATE uses.
extern "C" char __start_program_state[];
extern "C" char __stop_program_state[];

namespace music_test {

namespace {

// Taken during static initialisation, before any test has run the program.
const std::vector<char> LoadTimeState(__start_program_state, __stop_program_state);

}  // namespace

void ResetProgramState() { std::memcpy(__start_program_state, LoadTimeState.data(), LoadTimeState.size()); }

}  // namespace music_test
