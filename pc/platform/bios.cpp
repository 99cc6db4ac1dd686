// platform/bios.h: the BIOS services of the running machine.
#include "platform/bios.h"

#include "pc/platform/running_machine.h"

namespace platform {

void BiosSetVideoMode(uint8_t mode) { M().BiosSetVideoMode(mode); }
bool BiosKeyAvailable() { return M().BiosKeyAvailable(); }

}  // namespace platform
