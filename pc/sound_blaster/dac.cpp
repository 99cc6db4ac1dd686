/*
 * Turns each DSP byte into a 16-bit sample for the output ring, written at once in mono or held
 * until its right-hand partner arrives in stereo.
 */
#include "pc/sound_blaster/dac.h"

namespace pc {

void SoundBlasterDac::Reset(uint8_t timeConstant) {
    speaker_ = false;
    stereo_ = false;
    leftWaiting_ = false;
    // Comes last because it publishes the format, which must see stereo_ already cleared.
    SetTimeConstant(timeConstant);
}

void SoundBlasterDac::SetTimeConstant(uint8_t timeConstant) {
    timeConstant_ = timeConstant;
    PublishFormat();
}

void SoundBlasterDac::SetStereo(bool stereo) {
    stereo_ = stereo;
    leftWaiting_ = false;
    PublishFormat();
}

// The byte rate is shared by both sides in stereo.
void SoundBlasterDac::PublishFormat() {
    // Time constant 0xA6 (166) gives 1e6 / 90, about 11111 bytes a second: as many mono frames, or
    // half that in stereo.
    const double byteRate = ByteRate(timeConstant_);
    output_.SetFormat(stereo_ ? AudioFormat{byteRate / 2, 2} : AudioFormat{byteRate, 1});
}

// A stereo frame sounds from its left byte on.
void SoundBlasterDac::Play(uint8_t byte, Time when) {
    // A muted byte still yields a sample, so frames keep their pace and left and right stay in
    // step.
    const int16_t sample = SampleFromUnsigned8(speaker_ ? byte : Silence);
    if (!stereo_) {
        output_.ring.WriteFrame(&sample, 1);
        output_.newestFrameTime = when;
        return;
    }
    if (!leftWaiting_) {
        left_ = sample;
        leftTime_ = when;
        leftWaiting_ = true;
        return;
    }
    const int16_t pair[2] = {left_, sample};
    output_.ring.WriteFrame(pair, 2);
    output_.newestFrameTime = leftTime_;
    leftWaiting_ = false;
}

}  // namespace pc
