// The 8253/8254 programmable interval timer, channel 0.
#pragma once
#include <cstdint>

namespace platform {

void PitControl(uint8_t controlWord);  // port 43h
void PitWriteChannel0(uint8_t value);  // port 40h
uint8_t PitReadChannel0();             // port 40h

}  // namespace platform
