#include "pc/sound_blaster/dac.h"

#include <algorithm>

namespace pc {

void SoundBlasterDac::Reset(uint8_t timeConstant) {
    speaker_ = false;
    stereo_ = false;
    leftWaiting_ = false;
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
    const double byteRate = ByteRate(timeConstant_);
    output_.SetFormat(stereo_ ? AudioFormat{byteRate / 2, 2} : AudioFormat{byteRate, 1});
}

// A full ring drops whole frames: a stereo pair goes in whole or not at all.
void SoundBlasterDac::Play(const uint8_t* bytes, size_t count) {
    constexpr size_t Chunk = 512;
    int16_t samples[Chunk];
    while (count > 0) {
        const size_t n = std::min(count, Chunk);
        size_t out = 0;
        for (size_t i = 0; i < n; ++i) {
            const int16_t sample = SampleFromUnsigned8(speaker_ ? bytes[i] : Silence);
            if (!stereo_) {
                samples[out++] = sample;
            } else if (!leftWaiting_) {
                left_ = sample;
                leftWaiting_ = true;
            } else {
                samples[out++] = left_;
                samples[out++] = sample;
                leftWaiting_ = false;
            }
        }
        const size_t channels = stereo_ ? 2 : 1;
        output_.ring.WriteFrames(samples, out / channels, channels);
        bytes += n;
        count -= n;
    }
}

}  // namespace pc
