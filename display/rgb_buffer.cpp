/*
 * Defines the storage of RgbBuffer, a single static block of RgbBufferBytes bytes.
 */
#include "display/rgb_buffer.h"

#include "platform/program_data.h"

namespace display {

PROGRAM_STATE uint8_t RgbBuffer[RgbBufferBytes];

}  // namespace display
