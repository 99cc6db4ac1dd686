/*
 * Gives each source its own AudioStream and, per request, renders them one after another into a
 * shared scratch buffer, adding each to the output.
 */
#include "host/audio_mix.h"

#include <algorithm>

namespace host {

AudioMix::AudioMix(const std::vector<pc::AudioOutput*>& sources, double deviceRate, int deviceChannels,
                   size_t deviceBufferFrames, double jitterMargin)
    : channels_(deviceChannels), scratch_(deviceBufferFrames * static_cast<size_t>(deviceChannels)) {
    for (pc::AudioOutput* source : sources) {
        streams_.push_back(
            std::make_unique<AudioStream>(*source, deviceRate, deviceChannels, deviceBufferFrames, jitterMargin));
    }
}

void AudioMix::Render(float* out, size_t frames) {
    const size_t samples = frames * static_cast<size_t>(channels_);
    std::fill(out, out + samples, 0.0f);
    // The constructor sizes this for one device buffer, so the audio thread allocates only for a
    // larger request; 512 stereo frames take 1024 floats.
    scratch_.resize(samples);
    for (const auto& stream : streams_) {
        stream->Render(scratch_.data(), frames);
        for (size_t i = 0; i < samples; ++i) out[i] += scratch_[i];
    }
}

uint64_t AudioMix::underruns() const {
    uint64_t total = 0;
    for (const auto& stream : streams_) total += stream->underruns();
    return total;
}

}  // namespace host
