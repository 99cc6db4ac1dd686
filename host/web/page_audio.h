// The cards' sound through Web Audio, with the window's ring and rate
// conversion (AudioMix). Browsers let a page start sound only from a key
// press or a click, so Start is called from those. The browser asks for each
// buffer on the page's own thread, between the machine's runs.
#pragma once
#include <memory>
#include <vector>

#include "host/audio_mix.h"

namespace host {

class PageAudio {
public:
    static constexpr int BufferFrames = 1024;  // per request: about 21 ms at 48 kHz
    static constexpr int Channels = 2;
    // The requests come on the page's thread, which the machine and the
    // browser's own work share: more sound waits than for the window.
    static constexpr double JitterMargin = 0.060;

    explicit PageAudio(std::vector<pc::AudioOutput*> sources) : sources_(std::move(sources)) {}

    void Start();  // once; later calls do nothing
    void Stop();
    // The next `frames` interleaved stereo frames, for the page's processor.
    const float* Render(int frames);

    bool started() const { return mix_ != nullptr; }
    uint64_t underruns() const { return mix_ ? mix_->underruns() : 0; }

private:
    std::vector<pc::AudioOutput*> sources_;
    std::unique_ptr<AudioMix> mix_;
    std::vector<float> buffer_;
};

}  // namespace host
