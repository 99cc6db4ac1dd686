/*
 * Gives the BackgroundBuffer its storage, one array of BackgroundBytes bytes.
 */
#include "effects/background_buffer.h"

#include "platform/program_data.h"

namespace effects {

PROGRAM_STATE uint8_t BackgroundBuffer[BackgroundBytes];

}  // namespace effects
