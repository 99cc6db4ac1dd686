// The cards' outputs as one device stream: each card's ring through its own
// AudioStream (resampled, latency held), summed. Every card given is heard;
// one that plays nothing adds silence. Runs where the device asks for sound.
#pragma once
#include <memory>
#include <vector>

#include "host/audio_stream.h"
#include "pc/audio_ring.h"

namespace host {

class AudioMix {
public:
    AudioMix(const std::vector<pc::AudioOutput*>& sources, double deviceRate, int deviceChannels,
             size_t deviceBufferFrames, double jitterMargin = AudioStream::JitterMargin);

    // Fills `frames` interleaved device frames.
    void Render(float* out, size_t frames);
    // Times a card's ring ran dry while it played.
    uint64_t underruns() const;

private:
    int channels_;
    std::vector<std::unique_ptr<AudioStream>> streams_;
    std::vector<float> scratch_;
};

}  // namespace host
