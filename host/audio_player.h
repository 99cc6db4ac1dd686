// The machine's cards through the host's audio device (SDL2), on SDL's
// audio thread: each card's ring is its only link to the machine.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/audio_mix.h"
#include "pc/audio_ring.h"

namespace host {

class AudioPlayer {
public:
    AudioPlayer() = default;
    ~AudioPlayer() { Stop(); }
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the default device and starts playing `sources`. Returns false,
    // with `error` set, when the host has no audio device to give.
    bool Start(const std::vector<pc::AudioOutput*>& sources, std::string& error);
    void Stop();

    bool playing() const { return device_ != 0; }
    // For a report at the end of a run: times a card's ring ran dry while it played.
    uint64_t underruns() const;

private:
    static void Callback(void* self, unsigned char* bytes, int length);

    unsigned device_ = 0;
    int channels_ = 0;
    std::unique_ptr<AudioMix> mix_;
};

}  // namespace host
