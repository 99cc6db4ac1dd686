// platform/vga.h on the running machine. A 16-bit index-and-value write is
// two byte writes, the index first, as the card's 8-bit bus takes it.
#include "platform/vga.h"

#include "pc/platform/running_machine.h"

namespace platform {

namespace {
void Out16(uint16_t port, uint16_t value) {
    M().PortOut(port, static_cast<uint8_t>(value));
    M().PortOut(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}
}  // namespace

void VgaSequencerWrite(uint16_t indexAndValue) { Out16(pc::Vga::SequencerIndexPort, indexAndValue); }
void VgaCrtcWrite(uint16_t indexAndValue) { Out16(pc::Vga::CrtcIndexPort, indexAndValue); }
void VgaDacWriteIndex(uint8_t colour) { M().PortOut(pc::Vga::DacWriteIndexPort, colour); }
void VgaDacWrite(uint8_t component) { M().PortOut(pc::Vga::DacDataPort, component); }
void VgaDacReadIndex(uint8_t colour) { M().PortOut(pc::Vga::DacReadIndexPort, colour); }
uint8_t VgaDacRead() { return M().PortIn(pc::Vga::DacDataPort); }
uint8_t VgaInputStatus1() { return M().PortIn(pc::Vga::InputStatus1Port); }
void VgaWrite8(uint16_t offset, uint8_t value) { M().VideoWrite8(offset, value); }
void VgaWrite32(uint16_t offset, uint32_t value) { M().VideoWrite32(offset, value); }
uint8_t VgaRead8(uint16_t offset) { return M().VideoRead8(offset); }

}  // namespace platform
