// A card's output through the host's audio device (SDL2), on SDL's audio
// thread: the card's ring is its only link to the machine.
#pragma once
#include <memory>
#include <string>

#include "host/audio_stream.h"
#include "pc/audio_ring.h"

namespace host {

class AudioPlayer {
public:
    AudioPlayer() = default;
    ~AudioPlayer() { Stop(); }
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the default device and starts playing `source`. Returns false,
    // with `error` set, when the host has no audio device to give.
    bool Start(pc::AudioOutput& source, std::string& error);
    void Stop();

    bool playing() const { return device_ != 0; }
    // For a report at the end of a run.
    uint64_t underruns() const { return stream_ ? stream_->underruns() : 0; }

private:
    static void Callback(void* self, unsigned char* bytes, int length);

    unsigned device_ = 0;
    int channels_ = 0;
    std::unique_ptr<AudioStream> stream_;
};

}  // namespace host
