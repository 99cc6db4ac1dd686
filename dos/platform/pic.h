// platform/pic.h in the real-mode build.
#pragma once
#include_next "platform/pic.h"

#include "dos/port_io.h"

namespace platform {

inline void PicMasterCommand(uint8_t command) { dos::Out8(0x20, command); }
inline void PicSlaveCommand(uint8_t command) { dos::Out8(0xA0, command); }
// A set bit blocks its line; bit 2 is the cascade that carries the slave's requests.
inline uint8_t PicMasterReadMask() { return dos::In8(0x21); }
inline void PicMasterWriteMask(uint8_t mask) { dos::Out8(0x21, mask); }
// Bits 0 to 7 are IRQ 8 to 15.
inline uint8_t PicSlaveReadMask() { return dos::In8(0xA1); }
inline void PicSlaveWriteMask(uint8_t mask) { dos::Out8(0xA1, mask); }

}  // namespace platform
