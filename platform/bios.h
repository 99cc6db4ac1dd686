// Video BIOS (interrupt 10h) and keyboard BIOS (interrupt 16h).
#pragma once
#include <cstdint>

namespace platform {

void BiosSetVideoMode(uint8_t mode);  // int 10h, function 00h
bool BiosKeyAvailable();              // int 16h, function 01h: peeks, removes nothing

}  // namespace platform
