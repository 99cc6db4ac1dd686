/*
 * Sends a data write to the register the index selects; at index 0 it clears them all and returns
 * the DAC to mono.
 */
#include "pc/sound_blaster/mixer.h"

namespace pc {

namespace {
constexpr uint8_t ResetRegister = 0x00;
}

void SoundBlasterMixer::Reset() {
    index_ = 0;
    for (uint8_t& r : registers_) r = 0;
}

void SoundBlasterMixer::WriteData(uint8_t value) {
    if (index_ == ResetRegister) {
        for (uint8_t& r : registers_) r = 0;
        dac_.SetStereo(false);
        return;
    }
    registers_[index_] = value;
    if (index_ == OutputControlRegister) dac_.SetStereo(value & StereoBit);
}

}  // namespace pc
