// platform/gf1.h on the running machine. The card sits on the 8-bit data
// path, so a word access is two byte accesses, low byte first.
#include "platform/gf1.h"

#include "pc/platform/running_machine.h"

namespace platform {

namespace {
uint16_t At(uint16_t basePort, uint16_t offset) { return static_cast<uint16_t>(basePort + offset); }
}  // namespace

void Gf1Out8(uint16_t basePort, uint16_t offset, uint8_t value) { M().PortOut(At(basePort, offset), value); }

void Gf1Out16(uint16_t basePort, uint16_t offset, uint16_t value) {
    Gf1Out8(basePort, offset, static_cast<uint8_t>(value));
    Gf1Out8(basePort, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t Gf1In8(uint16_t basePort, uint16_t offset) { return M().PortIn(At(basePort, offset)); }

uint16_t Gf1In16(uint16_t basePort, uint16_t offset) {
    const uint8_t low = Gf1In8(basePort, offset);
    return static_cast<uint16_t>(low | Gf1In8(basePort, static_cast<uint16_t>(offset + 1)) << 8);
}

}  // namespace platform
