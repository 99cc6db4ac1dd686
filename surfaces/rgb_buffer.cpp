/*
 * Sets aside the working picture's 63,840 bytes, just under 64 KB.
 */
#include "surfaces/rgb_buffer.h"

#include "platform/program_data.h"

namespace surfaces {

PROGRAM_STATE uint8_t RgbBuffer[RgbBufferBytes];

}  // namespace surfaces
