// platform/pit.h: the timer's ports on the running machine.
#include "platform/pit.h"

#include "pc/platform/running_machine.h"

namespace platform {

void PitControl(uint8_t controlWord) { M().PortOut(pc::Pit::ControlPort, controlWord); }
void PitWriteChannel0(uint8_t value) { M().PortOut(pc::Pit::Channel0Port, value); }
uint8_t PitReadChannel0() { return M().PortIn(pc::Pit::Channel0Port); }

}  // namespace platform
