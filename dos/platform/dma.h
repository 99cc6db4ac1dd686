// platform/dma.h in the real-mode build.
#pragma once
#include_next "platform/dma.h"

#include "dos/port_io.h"

namespace platform {

inline void DmaWriteSingleMask(uint8_t value) { dos::Out8(0x0A, value); }
inline void DmaWriteMode(uint8_t value) { dos::Out8(0x0B, value); }
// The write itself resets the flip-flop, whatever the value, so that the next address or count
// byte is taken as the low one.
inline void DmaClearFlipFlop(uint8_t value) { dos::Out8(0x0C, value); }
inline void DmaWriteChannel1Address(uint8_t value) { dos::Out8(0x02, value); }
inline void DmaWriteChannel1Count(uint8_t value) { dos::Out8(0x03, value); }
inline void DmaWriteChannel1Page(uint8_t value) { dos::Out8(0x83, value); }
// Successive reads alternate between the low and high byte.
inline uint8_t DmaReadChannel1Address() { return dos::In8(0x02); }

}  // namespace platform
