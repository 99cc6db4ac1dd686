#include "host/audio_player.h"

#include <SDL.h>

#include <algorithm>

namespace host {

namespace {

constexpr int PreferredRate = 48000;
constexpr int PreferredChannels = 2;
constexpr int PreferredBufferFrames = 512;  // about 11 ms

}  // namespace

bool AudioPlayer::Start(const std::vector<pc::AudioOutput*>& sources, std::string& error) {
    Stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = PreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = PreferredChannels;
    want.samples = PreferredBufferFrames;
    want.callback = &AudioPlayer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have,
        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    channels_ = have.channels;
    streams_.clear();
    for (pc::AudioOutput* source : sources) {
        streams_.push_back(std::make_unique<AudioStream>(*source, have.freq, have.channels, have.samples));
    }
    scratch_.assign(static_cast<size_t>(have.samples) * have.channels, 0.0f);
    device_ = device;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioPlayer::Stop() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a callback that is running
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint64_t AudioPlayer::underruns() const {
    uint64_t total = 0;
    for (const auto& stream : streams_) total += stream->underruns();
    return total;
}

void AudioPlayer::Callback(void* self, unsigned char* bytes, int length) {
    auto& player = *static_cast<AudioPlayer*>(self);
    auto* out = reinterpret_cast<float*>(bytes);
    const size_t samples = static_cast<size_t>(length) / sizeof(float);
    const size_t frames = samples / static_cast<size_t>(player.channels_);
    std::fill(out, out + samples, 0.0f);
    player.scratch_.resize(samples);
    for (const auto& stream : player.streams_) {
        stream->Render(player.scratch_.data(), frames);
        for (size_t i = 0; i < samples; ++i) out[i] += player.scratch_[i];
    }
}

}  // namespace host
