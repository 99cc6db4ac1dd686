// Distance factor of each row of the perspective floor, top row first.
#pragma once
#include <cstdint>

#include "surfaces/rgb_buffer.h"

namespace effects {

extern int32_t FloorRowTable[surfaces::PictureHeight];

void BuildFloorRowTable();

}  // namespace effects
