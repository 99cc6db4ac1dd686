// The Gravis UltraSound's GF1 as the program drives it: byte and word
// accesses to the card's ports, each given as an offset from its base port.
// A word goes to the port at the offset (low byte) and the one above (high).
#pragma once
#include <cstdint>

namespace platform {

void Gf1Out8(uint16_t basePort, uint16_t offset, uint8_t value);
void Gf1Out16(uint16_t basePort, uint16_t offset, uint16_t value);
uint8_t Gf1In8(uint16_t basePort, uint16_t offset);
uint16_t Gf1In16(uint16_t basePort, uint16_t offset);

}  // namespace platform
