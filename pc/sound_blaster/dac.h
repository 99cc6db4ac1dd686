// The Sound Blaster's output stage: each byte the DSP plays becomes a sample
// of the card's AudioOutput, in mono or, on the Pro in stereo, as left and
// right pairs. With the speaker off the card is silent.
#pragma once
#include <cstdint>

#include "pc/audio_ring.h"

namespace pc {

class SoundBlasterDac {
public:
    static constexpr uint8_t Silence = 0x80;

    // Bytes per second for a DSP time constant.
    static double ByteRate(uint8_t timeConstant) { return 1e6 / (256 - timeConstant); }

    void Reset(uint8_t timeConstant);
    void SetTimeConstant(uint8_t timeConstant);
    // Switching into or out of stereo: the next byte goes to the left side.
    void SetStereo(bool stereo);
    void SetSpeaker(bool on) { speaker_ = on; }
    void Play(uint8_t byte, Time when);

    bool stereo() const { return stereo_; }
    bool speaker() const { return speaker_; }
    AudioOutput& output() { return output_; }

private:
    void PublishFormat();

    AudioOutput output_;
    uint8_t timeConstant_ = 0;
    bool stereo_ = false;
    bool speaker_ = false;
    bool leftWaiting_ = false;
    int16_t left_ = 0;
    Time leftTime_ = 0;
};

}  // namespace pc
