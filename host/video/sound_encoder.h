// The video's sound track: the placed frames of the card, converted to the
// audio encoder's sample format and, where the codec or container cannot
// take the card's rate, resampled by libswresample to 48 kHz.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/video/packet_sink.h"
#include "host/video/sound_timeline.h"

struct AVCodecContext;
struct AVFrame;
struct AVAudioFifo;
struct AVPacket;
struct SwrContext;

namespace host {

class SoundEncoder {
public:
    static constexpr int ResampledRate = 48000;
    SoundEncoder() = default;
    ~SoundEncoder();
    SoundEncoder(const SoundEncoder&) = delete;
    SoundEncoder& operator=(const SoundEncoder&) = delete;

    // `keepRate`: the track may stay at the card's rate when it is a whole
    // number of hertz. `globalHeader`: the container wants the codec's
    // set-up in its header.
    bool Open(const char* encoderName, SoundRate cardRate, int channels, bool keepRate, bool globalHeader,
              std::string& error);
    AVCodecContext* codec() const { return codec_; }
    int trackRate() const;

    // Frames of the card at `rate` (interleaved, `channels` of Open).
    bool Write(const int16_t* samples, size_t frames, SoundRate rate, const PacketSink& sink);
    // What the resampler and the encoder still hold.
    bool Finish(const PacketSink& sink);

private:
    bool Resample(const int16_t* samples, size_t frames, SoundRate rate);
    bool Encode(const PacketSink& sink, bool last);

    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    SoundRate resamplerRate_;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int channels_ = 0;
    int64_t samplesSent_ = 0;
    std::vector<uint8_t*> planes_;
};

}  // namespace host
