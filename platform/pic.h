// The 8259 interrupt controller pair.
#pragma once
#include <cstdint>

namespace platform {

void PicMasterCommand(uint8_t command);  // port 20h
void PicSlaveCommand(uint8_t command);   // port A0h
uint8_t PicMasterReadMask();             // port 21h
void PicMasterWriteMask(uint8_t mask);
uint8_t PicSlaveReadMask();  // port A1h
void PicSlaveWriteMask(uint8_t mask);

}  // namespace platform
