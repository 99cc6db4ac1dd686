// The Sound Blaster Pro's mixer: an index port and a data port onto its
// registers, cleared by a write to register 0. Of what they set, only the
// output's stereo switch reaches the sound here: it puts the DAC in stereo.
#pragma once
#include <cstdint>

#include "pc/sound_blaster/dac.h"

namespace pc {

class SoundBlasterMixer {
public:
    static constexpr uint8_t OutputControlRegister = 0x0E;
    static constexpr uint8_t StereoBit = 0x02;

    explicit SoundBlasterMixer(SoundBlasterDac& dac) : dac_(dac) {}
    void Reset();  // power-on: every register clear

    void WriteIndex(uint8_t index) { index_ = index; }
    void WriteData(uint8_t value);
    uint8_t ReadData() const { return registers_[index_]; }

private:
    SoundBlasterDac& dac_;
    uint8_t index_ = 0;
    uint8_t registers_[256] = {};
};

}  // namespace pc
