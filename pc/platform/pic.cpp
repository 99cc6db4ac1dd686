// platform/pic.h: the interrupt controllers' ports on the running machine.
#include "platform/pic.h"

#include "pc/platform/running_machine.h"

namespace platform {

void PicMasterCommand(uint8_t command) { M().PortOut(pc::Pic::MasterCommandPort, command); }
// A slave interrupt needs the end-of-interrupt command here and on the master, as acknowledging it
// marks both in service.
void PicSlaveCommand(uint8_t command) { M().PortOut(pc::Pic::SlaveCommandPort, command); }
uint8_t PicMasterReadMask() { return M().PortIn(pc::Pic::MasterMaskPort); }
// Replaces all eight mask bits, so changing one line means reading the mask first.
void PicMasterWriteMask(uint8_t mask) { M().PortOut(pc::Pic::MasterMaskPort, mask); }
uint8_t PicSlaveReadMask() { return M().PortIn(pc::Pic::SlaveMaskPort); }
void PicSlaveWriteMask(uint8_t mask) { M().PortOut(pc::Pic::SlaveMaskPort, mask); }

}  // namespace platform
