// platform/memory.h: far pointers into the running machine's memory. They
// cost no bus time: the CPU's work on its own memory counts as computation.
#include "platform/memory.h"

#include "pc/platform/running_machine.h"

namespace platform {

namespace {
uint32_t Linear(FarPointer at) { return pc::PhysicalMemory::Linear(at.segment, at.offset); }
}  // namespace

uint8_t ReadFar8(FarPointer at) { return M().memory().Read8(Linear(at)); }
uint16_t ReadFar16(FarPointer at) { return M().memory().Read16(Linear(at)); }
uint32_t ReadFar32(FarPointer at) { return M().memory().Read32(Linear(at)); }
void WriteFar8(FarPointer at, uint8_t value) { M().memory().Write8(Linear(at), value); }
void WriteFar16(FarPointer at, uint16_t value) { M().memory().Write16(Linear(at), value); }
void WriteFar32(FarPointer at, uint32_t value) { M().memory().Write32(Linear(at), value); }
void ReadFarBlock(FarPointer from, uint8_t* to, uint16_t count) { M().memory().ReadBlock(Linear(from), to, count); }
void WriteFarBlock(FarPointer to, const uint8_t* from, uint16_t count) {
    M().memory().WriteBlock(Linear(to), from, count);
}
uint16_t EmbeddedModuleSegment() { return pc::Machine::ModuleSegment; }

}  // namespace platform
