// The real-mode program's one way out, which every end takes: DOS function
// 4Ch after the segments' limits are put back as DOS had them.
#pragma once
#include <cstdint>

namespace dos {

// Called once, just before the program ends, when set.
extern void (*BeforeExit)(uint8_t returnCode);

[[noreturn]] void Exit(uint8_t returnCode);

}  // namespace dos
