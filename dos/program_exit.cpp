/*
 * Runs the exit hook, if one is set, and then leaves through dos_leave.
 */
#include "dos/program_exit.h"

extern "C" [[noreturn]] void dos_leave(uint8_t returnCode);

namespace dos {

void (*BeforeExit)(uint8_t returnCode);

void Exit(uint8_t returnCode) {
    void (*last)(uint8_t) = BeforeExit;
    // Cleared before the call, so a hook that itself calls Exit is not entered again.
    BeforeExit = nullptr;
    if (last) last(returnCode);
    dos_leave(returnCode);
}

}  // namespace dos
