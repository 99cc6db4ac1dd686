// platform/ for the sound hardware: DMA channel 1 and the Sound Blaster,
// carried out on the running Machine.
#include "platform/dma.h"
#include "platform/sound_blaster.h"

#include "pc/machine.h"

namespace platform {

namespace {

pc::Machine& M() { return pc::Machine::Current(); }

uint16_t CardPort(uint16_t base, uint16_t offset) { return static_cast<uint16_t>(base + offset); }

}  // namespace

// dma.h
void DmaWriteSingleMask(uint8_t value) { M().PortOut(pc::Dma::SingleMaskPort, value); }
void DmaWriteMode(uint8_t value) { M().PortOut(pc::Dma::ModePort, value); }
void DmaClearFlipFlop(uint8_t value) { M().PortOut(pc::Dma::ClearFlipFlopPort, value); }
void DmaWriteChannel1Address(uint8_t value) { M().PortOut(pc::Dma::Channel1AddressPort, value); }
void DmaWriteChannel1Count(uint8_t value) { M().PortOut(pc::Dma::Channel1CountPort, value); }
void DmaWriteChannel1Page(uint8_t value) { M().PortOut(pc::Dma::Channel1PagePort, value); }
uint8_t DmaReadChannel1Address() { return M().PortIn(pc::Dma::Channel1AddressPort); }

// sound_blaster.h
void SbDspReset(uint16_t base, uint8_t value) { M().PortOut(CardPort(base, pc::SoundBlaster::ResetOffset), value); }
uint8_t SbDspReadData(uint16_t base) { return M().PortIn(CardPort(base, pc::SoundBlaster::ReadDataOffset)); }
uint8_t SbDspWriteStatus(uint16_t base) { return M().PortIn(CardPort(base, pc::SoundBlaster::WriteOffset)); }
void SbDspWrite(uint16_t base, uint8_t value) { M().PortOut(CardPort(base, pc::SoundBlaster::WriteOffset), value); }
uint8_t SbDspReadStatus(uint16_t base) { return M().PortIn(CardPort(base, pc::SoundBlaster::ReadStatusOffset)); }
void SbMixerWrite(uint16_t base, uint8_t index, uint8_t value) {
    M().PortOut(CardPort(base, pc::SoundBlaster::MixerIndexOffset), index);
    M().PortOut(CardPort(base, pc::SoundBlaster::MixerDataOffset), value);
}

}  // namespace platform
