/*
 * Defines the shared sound settings, which start as no sound.
 */
#include "show/device_config.h"

#include "platform/program_data.h"

namespace show {

PROGRAM_STATE uint8_t DeviceCode = NoSound;
PROGRAM_STATE uint16_t DevicePort;
PROGRAM_STATE uint8_t DeviceIrq;

}  // namespace show
