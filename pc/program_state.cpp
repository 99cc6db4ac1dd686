#include "pc/program_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Provided by the linker for a section with a C identifier as its name;
// weak, so that a machine without a program links too.
extern "C" {
extern uint8_t __start_program_state[] __attribute__((weak));
extern uint8_t __stop_program_state[] __attribute__((weak));
}

namespace pc {

namespace {

// The section holds the sanitizer's redzones between globals as well, so it
// is copied byte by byte without the sanitizer watching.
__attribute__((no_sanitize("address"))) void CopyBytes(uint8_t* to, const uint8_t* from, size_t size) {
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
}

size_t SectionSize() {
    if (!__start_program_state || !__stop_program_state) return 0;
    return static_cast<size_t>(__stop_program_state - __start_program_state);
}

// Taken before main, while nothing can have touched the program's globals.
const std::vector<uint8_t> LoadState = [] {
    std::vector<uint8_t> copy(SectionSize());
    if (!copy.empty()) CopyBytes(copy.data(), __start_program_state, copy.size());
    return copy;
}();

}  // namespace

void RestoreProgramLoadState() {
    if (!LoadState.empty()) CopyBytes(__start_program_state, LoadState.data(), LoadState.size());
}

}  // namespace pc
