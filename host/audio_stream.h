// A card's output as the host's audio device wants it: read from the card's
// ring, resampled to the device's rate, with a small steady latency. The
// latency is held by consuming the input a fraction of a percent faster or
// slower (the machine's clock and the device's never agree exactly); when
// the ring runs dry the sound fades out and waits for a latency's worth of
// input before it starts again. Everything here runs on the audio thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/audio_resampler.h"
#include "pc/audio_ring.h"

namespace host {

class AudioStream {
public:
    static constexpr double JitterMargin = 0.030;  // seconds of input beyond one device buffer
    static constexpr double MaxSpeedChange = 0.005;
    static constexpr double MaxExcess = 0.150;  // seconds above the target before input is dropped
    static constexpr double FadeSeconds = 0.003;

    // deviceBufferFrames: how many frames the device asks for at a time;
    // jitterMargin: seconds of input held beyond that, for a device whose
    // requests come late now and then.
    AudioStream(pc::AudioOutput& source, double deviceRate, int deviceChannels, size_t deviceBufferFrames,
                double jitterMargin = JitterMargin);

    // Fills `frames` interleaved device frames.
    void Render(float* out, size_t frames);

    // Input seconds waiting (ring and resampler) and the target for them.
    double BufferedSeconds() const;
    double targetSeconds() const { return target_; }
    uint64_t underruns() const { return underruns_; }
    double speed() const { return speed_; }

private:
    void FollowFormat();
    void Pause();
    size_t BufferedInputFrames() const;
    void SteerLatency();
    void Feed(size_t outputFrames);
    void Spread(const float* frames, size_t count, float* out) const;
    void FadeOut(float* out, size_t frames);
    void FadeIn(float* frames, size_t count);

    pc::AudioOutput& source_;
    double deviceRate_;
    int deviceChannels_;
    double target_;

    pc::AudioFormat format_;
    std::unique_ptr<Resampler> resampler_;
    bool priming_ = true;
    double smoothedError_ = 0;
    double speed_ = 1;
    uint64_t underruns_ = 0;
    std::vector<float> last_;  // the last device frame played, for the fade out
    float gain_ = 0;           // of the input, rising after a pause

    std::vector<int16_t> raw_;
    std::vector<float> input_;
    std::vector<float> output_;
};

}  // namespace host
