// platform/cpu.h in the real-mode build: cli and sti in line; the vectors and
// the handlers' entry stubs in dos/platform/cpu.cpp.
#pragma once
#include_next "platform/cpu.h"

namespace platform {

inline void DisableInterrupts() { asm volatile("cli" : : : "memory"); }
inline void EnableInterrupts() { asm volatile("sti" : : : "memory"); }

}  // namespace platform
