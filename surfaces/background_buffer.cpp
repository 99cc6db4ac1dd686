/*
 * Sets aside the background picture's 160 x 133 bytes, one per pixel.
 */
#include "surfaces/background_buffer.h"

#include "platform/program_data.h"

namespace surfaces {

PROGRAM_STATE uint8_t BackgroundBuffer[BackgroundBytes];

}  // namespace surfaces
