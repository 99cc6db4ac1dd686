#include "music/gus/gus_ports.h"

#include "music/driver_state.h"
#include "music/gus/gus_registers.h"
#include "platform/cpu.h"
#include "platform/gf1.h"

namespace music {

using namespace gus;

namespace {

// A real GF1 wants a moment after a register or voice select and after a data
// write before it is accessed again: one read of the DRAM data port, which
// changes nothing and takes an ISA cycle, about a microsecond. (The emulated
// card and DOSBox's take the next access at once.)
void Settle() { platform::Gf1In8(DevicePort, DramDataPort); }

bool NeedsSettling(uint16_t offset) {
    return offset == VoiceSelectPort || offset == RegisterSelectPort || offset == DataWordPort ||
           offset == DataBytePort;
}

}  // namespace

void GusPortOut(uint16_t offset, uint8_t value) {
    platform::Gf1Out8(DevicePort, offset, value);
    if (NeedsSettling(offset)) Settle();
}

uint8_t GusPortIn(uint16_t offset) { return platform::Gf1In8(DevicePort, offset); }

void GusSelectVoice(uint8_t voice) {
    platform::DisableInterrupts();
    GusPortOut(VoiceSelectPort, voice);
    platform::EnableInterrupts();
}

void GusWrite8Held(uint8_t reg, uint8_t value) {
    GusPortOut(RegisterSelectPort, reg);
    GusPortOut(DataBytePort, value);
}

void GusWrite8(uint8_t reg, uint8_t value) {
    platform::DisableInterrupts();
    GusWrite8Held(reg, value);
    platform::EnableInterrupts();
}

void GusWrite16(uint8_t reg, uint16_t value) {
    platform::DisableInterrupts();
    GusPortOut(RegisterSelectPort, reg);
    platform::Gf1Out16(DevicePort, DataWordPort, value);
    Settle();
    platform::EnableInterrupts();
}

uint8_t GusRead8(uint8_t readRegister) {
    platform::DisableInterrupts();
    GusPortOut(RegisterSelectPort, readRegister);
    const uint8_t value = GusPortIn(DataBytePort);
    platform::EnableInterrupts();
    return value;
}

void GusDelay() {
    for (int read = 0; read < 7; ++read) GusPortIn(DramDataPort);
}

void GusWriteTwice(uint8_t reg, uint8_t value) {
    GusWrite8(reg, value);
    GusDelay();
    GusWrite8(reg, value);
}

void GusWriteAddress(uint8_t highRegister, uint32_t address) {
    GusWrite16(highRegister, static_cast<uint16_t>(address >> 7));
    GusWrite16(static_cast<uint8_t>(highRegister + 1), static_cast<uint16_t>(address << 9));
}

}  // namespace music
