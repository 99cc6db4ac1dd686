// platform/sound_blaster.h in the real-mode build.
#pragma once
#include_next "platform/sound_blaster.h"

#include "dos/port_io.h"

namespace platform {

// A reset takes a 1, a short pause and a 0; the DSP then answers with 0xAA.
inline void SbDspReset(uint16_t base, uint8_t value) { dos::Out8(static_cast<uint16_t>(base + 0x06), value); }
inline uint8_t SbDspReadData(uint16_t base) { return dos::In8(static_cast<uint16_t>(base + 0x0A)); }
// Bit 7 set means the DSP cannot take a byte yet.
inline uint8_t SbDspWriteStatus(uint16_t base) { return dos::In8(static_cast<uint16_t>(base + 0x0C)); }
inline void SbDspWrite(uint16_t base, uint8_t value) { dos::Out8(static_cast<uint16_t>(base + 0x0C), value); }
// Bit 7 set means a byte is waiting to be read.
inline uint8_t SbDspReadStatus(uint16_t base) { return dos::In8(static_cast<uint16_t>(base + 0x0E)); }
inline void SbMixerWrite(uint16_t base, uint8_t index, uint8_t value) {
    // The index goes first, as it selects the register that the data port reaches.
    dos::Out8(static_cast<uint16_t>(base + 0x04), index);
    dos::Out8(static_cast<uint16_t>(base + 0x05), value);
}

}  // namespace platform
