/*
 * Opens an SDL audio device, builds the mix for the format SDL granted, and lets SDL's callback
 * pull sound from it until the device is closed. A nonzero device_ marks playback; the mix
 * outlives Stop, so underruns can still be read afterwards.
 */
#include "host/audio_player.h"

#include <SDL.h>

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
    // Rate, channels and buffer size may differ from the request, but not the sample format, so
    // Callback can rely on floats.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have,
        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        // Stop would skip this, as device_ is still 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    channels_ = have.channels;
    mix_ = std::make_unique<AudioMix>(sources, have.freq, have.channels, have.samples);
    device_ = device;
    // The device opens paused; channels_ and mix_ must be set before this, because Callback reads
    // both.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioPlayer::Stop() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a callback that is running
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint64_t AudioPlayer::underruns() const { return mix_ ? mix_->underruns() : 0; }

void AudioPlayer::Callback(void* self, unsigned char* bytes, int length) {
    auto& player = *static_cast<AudioPlayer*>(self);
    // Length counts bytes: 4096 are 1024 floats, or 512 stereo frames.
    const size_t samples = static_cast<size_t>(length) / sizeof(float);
    player.mix_->Render(reinterpret_cast<float*>(bytes), samples / static_cast<size_t>(player.channels_));
}

}  // namespace host
