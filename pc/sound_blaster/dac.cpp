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
// A frame sounds from its first (in stereo, left) byte on.
void SoundBlasterDac::Play(const uint8_t* bytes, size_t count, Time first, Time period) {
    constexpr size_t Chunk = 512;
    int16_t samples[Chunk + 1];
    while (count > 0) {
        const size_t n = std::min(count, Chunk);
        // A left side waiting from before goes first.
        const size_t waiting = leftWaiting_ ? 1 : 0;
        samples[0] = left_;
        if (speaker_) {
            SamplesFromUnsigned8(bytes, n, samples + waiting);
        } else {
            std::fill_n(samples + waiting, n, SampleFromUnsigned8(Silence));
        }
        const size_t total = waiting + n;
        const size_t channels = stereo_ ? 2 : 1;
        const size_t frames = total / channels;
        output_.ring.WriteFrames(samples, frames, channels);
        if (frames > 0) {
            // Sample k of `samples` is byte k - waiting of this chunk.
            const size_t newest = (frames - 1) * channels;
            output_.newestFrameTime = newest < waiting ? leftTime_ : first + (newest - waiting) * period;
        }
        leftWaiting_ = total % channels != 0;
        if (leftWaiting_) {
            left_ = samples[total - 1];
            leftTime_ = first + (n - 1) * period;
        }
        bytes += n;
        count -= n;
        first += n * period;
    }
}

}  // namespace pc
