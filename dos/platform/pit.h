// platform/pit.h in the real-mode build.
#pragma once
#include_next "platform/pit.h"

#include "dos/port_io.h"

namespace platform {

inline void PitControl(uint8_t controlWord) { dos::Out8(0x43, controlWord); }
inline void PitWriteChannel0(uint8_t value) { dos::Out8(0x40, value); }
inline uint8_t PitReadChannel0() { return dos::In8(0x40); }

}  // namespace platform
