// platform/sound_blaster.h: the card's ports on the running machine, at the
// base port the program was told.
#include "platform/sound_blaster.h"

#include "pc/platform/running_machine.h"

namespace platform {

namespace {
// The sum is computed as int, and the cast brings it back to a 16-bit port number.
uint16_t CardPort(uint16_t base, uint16_t offset) { return static_cast<uint16_t>(base + offset); }
}  // namespace

void SbDspReset(uint16_t base, uint8_t value) { M().PortOut(CardPort(base, pc::SoundBlaster::ResetOffset), value); }
uint8_t SbDspReadData(uint16_t base) { return M().PortIn(CardPort(base, pc::SoundBlaster::ReadDataOffset)); }
// Reads the same port that SbDspWrite writes: on the DSP, bit 7 set means it is still busy and the
// next byte must wait.
uint8_t SbDspWriteStatus(uint16_t base) { return M().PortIn(CardPort(base, pc::SoundBlaster::WriteOffset)); }
void SbDspWrite(uint16_t base, uint8_t value) { M().PortOut(CardPort(base, pc::SoundBlaster::WriteOffset), value); }
uint8_t SbDspReadStatus(uint16_t base) { return M().PortIn(CardPort(base, pc::SoundBlaster::ReadStatusOffset)); }
void SbMixerWrite(uint16_t base, uint8_t index, uint8_t value) {
    // The index goes first because it selects the register that the data write then lands in.
    M().PortOut(CardPort(base, pc::SoundBlaster::MixerIndexOffset), index);
    M().PortOut(CardPort(base, pc::SoundBlaster::MixerDataOffset), value);
}

}  // namespace platform
