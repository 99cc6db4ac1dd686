// Files through DOS (functions 3Ch, 40h, 3Eh), for the real-mode programs'
// results; the bytes may lie anywhere in the program's memory.
#pragma once
#include <cstdint>

namespace dos {

constexpr uint16_t NoFile = 0xFFFF;

// A new or emptied file in the current folder; NoFile when DOS refuses.
uint16_t CreateFile(const char* name);
void WriteBytes(uint16_t handle, const volatile void* bytes, uint16_t count);
void CloseFile(uint16_t handle);

}  // namespace dos
