#include "host/audio_stream.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double SteeringGain = 0.02;    // speed change per unit of relative latency error
constexpr double ErrorSmoothing = 0.05;  // per device buffer

}  // namespace

AudioStream::AudioStream(pc::AudioOutput& source, double deviceRate, int deviceChannels, size_t deviceBufferFrames,
                         double jitterMargin)
    : source_(source),
      deviceRate_(deviceRate),
      deviceChannels_(deviceChannels),
      target_(static_cast<double>(deviceBufferFrames) / deviceRate + jitterMargin),
      last_(static_cast<size_t>(deviceChannels), 0.0f) {}

// A new rate or layout (a card set up again) starts a new resampler.
void AudioStream::FollowFormat() {
    const pc::AudioFormat format = source_.format();
    if (format.sampleRate == format_.sampleRate && format.channels == format_.channels) return;
    format_ = format;
    resampler_.reset();
    if (format.sampleRate > 0 && format.channels > 0) {
        resampler_ = std::make_unique<Resampler>(format.channels, format.sampleRate, deviceRate_);
    }
    Pause();
}

// Waits for a latency's worth of input, then starts again from silence.
void AudioStream::Pause() {
    priming_ = true;
    gain_ = 0;
}

// After a pause the input rises from silence, so that neither what came
// before the pause nor the step into the new sound can click.
void AudioStream::FadeIn(float* frames, size_t count) {
    const auto step = static_cast<float>(1.0 / (FadeSeconds * format_.sampleRate));
    const auto channels = static_cast<size_t>(format_.channels);
    for (size_t f = 0; f < count && gain_ < 1; ++f) {
        gain_ = std::min(1.0f, gain_ + step);
        for (size_t c = 0; c < channels; ++c) frames[f * channels + c] *= gain_;
    }
}

size_t AudioStream::BufferedInputFrames() const {
    if (!resampler_) return 0;
    return source_.ring.Available() / static_cast<size_t>(format_.channels) + resampler_->BufferedFrames();
}

double AudioStream::BufferedSeconds() const {
    return format_.sampleRate > 0 ? static_cast<double>(BufferedInputFrames()) / format_.sampleRate : 0;
}

// Far too much waiting (the machine caught up after a stall) is dropped;
// otherwise the speed leans on the smoothed distance from the target.
void AudioStream::SteerLatency() {
    double buffered = BufferedSeconds();
    if (buffered > target_ + MaxExcess) {
        const auto excess = static_cast<size_t>((buffered - target_) * format_.sampleRate);
        source_.ring.Discard(excess * static_cast<size_t>(format_.channels));
        buffered = BufferedSeconds();
    }
    const double error = (buffered - target_) / target_;
    smoothedError_ += ErrorSmoothing * (error - smoothedError_);
    speed_ = 1 + std::clamp(SteeringGain * smoothedError_, -MaxSpeedChange, MaxSpeedChange);
    resampler_->SetSpeed(speed_);
}

void AudioStream::Feed(size_t outputFrames) {
    const auto channels = static_cast<size_t>(format_.channels);
    const size_t wanted = std::min(resampler_->InputNeeded(outputFrames), source_.ring.Available() / channels);
    raw_.resize(wanted * channels);
    const size_t got = source_.ring.Read(raw_.data(), raw_.size()) / channels;
    input_.resize(got * channels);
    for (size_t i = 0; i < input_.size(); ++i) input_[i] = static_cast<float>(raw_[i]) / 32768.0f;
    FadeIn(input_.data(), got);
    resampler_->Push(input_.data(), got);
}

// Mono goes to every device channel; stereo to the first two (or, on a
// mono device, their average).
void AudioStream::Spread(const float* frames, size_t count, float* out) const {
    const int from = format_.channels;
    for (size_t f = 0; f < count; ++f) {
        const float* in = frames + f * from;
        float* to = out + f * deviceChannels_;
        for (int c = 0; c < deviceChannels_; ++c) {
            if (from == 1) {
                to[c] = in[0];
            } else if (deviceChannels_ == 1) {
                to[c] = (in[0] + in[1]) / 2;
            } else {
                to[c] = c < from ? in[c] : 0.0f;
            }
        }
    }
}

// From the last frame played down to silence, without a click.
void AudioStream::FadeOut(float* out, size_t frames) {
    const auto decay = static_cast<float>(std::exp(-5.0 / (FadeSeconds * deviceRate_)));
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < deviceChannels_; ++c) {
            last_[c] = std::fabs(last_[c]) < 1e-6f ? 0.0f : last_[c] * decay;
            out[f * deviceChannels_ + c] = last_[c];
        }
    }
}

void AudioStream::Render(float* out, size_t frames) {
    FollowFormat();
    if (!resampler_ || (priming_ && BufferedSeconds() < target_)) {
        FadeOut(out, frames);
        return;
    }
    if (priming_) resampler_->Restart();
    priming_ = false;
    SteerLatency();
    Feed(frames);
    output_.resize(frames * static_cast<size_t>(format_.channels));
    const size_t produced = resampler_->Pull(output_.data(), frames);
    Spread(output_.data(), produced, out);
    if (produced > 0) std::copy_n(out + (produced - 1) * deviceChannels_, deviceChannels_, last_.begin());
    if (produced < frames) {
        ++underruns_;
        Pause();
        FadeOut(out + produced * deviceChannels_, frames - produced);
    }
}

}  // namespace host
