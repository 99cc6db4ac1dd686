#include "effects/floor_row_table.h"

#include "platform/program_data.h"

namespace effects {

PROGRAM_STATE int32_t FloorRowTable[surfaces::PictureHeight];

void BuildFloorRowTable() {
    // 133 rows * 256 * perspective constant 500; the 26 puts the horizon
    // 26 rows above the top of the picture.
    constexpr int32_t Scale = 17024000;
    constexpr int32_t HorizonRows = 26;
    for (int32_t row = 0; row < surfaces::PictureHeight; ++row) { FloorRowTable[row] = Scale / (HorizonRows + row); }
}

}  // namespace effects
