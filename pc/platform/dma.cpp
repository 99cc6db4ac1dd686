// platform/dma.h: the DMA controller's ports on the running machine.
#include "platform/dma.h"

#include "pc/platform/running_machine.h"

namespace platform {

void DmaWriteSingleMask(uint8_t value) { M().PortOut(pc::Dma::SingleMaskPort, value); }
void DmaWriteMode(uint8_t value) { M().PortOut(pc::Dma::ModePort, value); }
// The 8237 ignores the value written here; the write itself makes the next address or count byte
// the low one.
void DmaClearFlipFlop(uint8_t value) { M().PortOut(pc::Dma::ClearFlipFlopPort, value); }
// The 16-bit address takes two calls, low byte then high byte, and the count below works the same
// way.
void DmaWriteChannel1Address(uint8_t value) { M().PortOut(pc::Dma::Channel1AddressPort, value); }
void DmaWriteChannel1Count(uint8_t value) { M().PortOut(pc::Dma::Channel1CountPort, value); }
void DmaWriteChannel1Page(uint8_t value) { M().PortOut(pc::Dma::Channel1PagePort, value); }
uint8_t DmaReadChannel1Address() { return M().PortIn(pc::Dma::Channel1AddressPort); }

}  // namespace platform
