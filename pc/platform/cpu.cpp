// platform/cpu.h: the interrupt flag and the vector table of the running
// machine; a handler's far address is a token the machine hands out.
#include "platform/cpu.h"

#include "pc/platform/running_machine.h"

namespace platform {

void DisableInterrupts() { M().SetInterruptFlag(false); }
void EnableInterrupts() { M().SetInterruptFlag(true); }
FarAddress ReadInterruptVector(uint8_t vector) { return M().ReadVector(vector); }
void WriteInterruptVector(uint8_t vector, FarAddress handler) { M().WriteVector(vector, handler); }
FarAddress HandlerAddress(InterruptHandler handler) {
    return M().RegisterHandler([handler] { handler(); }, reinterpret_cast<void*>(handler));
}
void ChainInterrupt(FarAddress handler) { M().CallHandler(handler); }

}  // namespace platform
