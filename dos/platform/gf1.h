// platform/gf1.h in the real-mode build: a word is one 16-bit port access,
// which the card splits over the port and the one above.
#pragma once
#include_next "platform/gf1.h"

#include "dos/port_io.h"

namespace platform {

inline void Gf1Out8(uint16_t basePort, uint16_t offset, uint8_t value) {
    dos::Out8(static_cast<uint16_t>(basePort + offset), value);
}
inline void Gf1Out16(uint16_t basePort, uint16_t offset, uint16_t value) {
    dos::Out16(static_cast<uint16_t>(basePort + offset), value);
}
inline uint8_t Gf1In8(uint16_t basePort, uint16_t offset) { return dos::In8(static_cast<uint16_t>(basePort + offset)); }
inline uint16_t Gf1In16(uint16_t basePort, uint16_t offset) {
    return dos::In16(static_cast<uint16_t>(basePort + offset));
}

}  // namespace platform
