// Sound leaving the machine: a lock-free single-producer, single-consumer
// ring of 16-bit samples (interleaved when stereo). The card writes what it
// has played whenever something looks (it renders lazily); the host's audio
// callback or WAV writer reads.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "pc/zeroed_array.h"

#include "pc/clock.h"

namespace pc {

class AudioRing {
public:
    static constexpr size_t DefaultCapacity = size_t{1} << 16;

    explicit AudioRing(size_t capacity = DefaultCapacity) : samples_(capacity) {}
    AudioRing(const AudioRing&) = delete;
    AudioRing& operator=(const AudioRing&) = delete;

    // Producer side. Returns the number of samples taken; a full ring drops
    // the rest (a consumer that stopped listening must not stall the machine).
    size_t Write(const int16_t* data, size_t count) {
        const size_t head = head_.load(std::memory_order_relaxed);
        const size_t tail = tail_.load(std::memory_order_acquire);
        const size_t room = samples_.size() - (head - tail);
        const size_t n = count < room ? count : room;
        CopyIn(head % samples_.size(), data, n);
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    // Producer side: as many whole frames of `channels` samples as there is
    // room for, so that a stereo ring never loses its left-right order.
    // Returns the frames taken.
    size_t WriteFrames(const int16_t* data, size_t frames, size_t channels) {
        const size_t head = head_.load(std::memory_order_relaxed);
        const size_t room = samples_.size() - (head - tail_.load(std::memory_order_acquire));
        const size_t n = std::min(frames, room / channels);
        return Write(data, n * channels) / channels;
    }
    // One frame, all of its samples or (ring full) none.
    bool WriteFrame(const int16_t* data, size_t count) { return WriteFrames(data, 1, count) == 1; }

    // Consumer side. A consumer of a stereo ring reads whole frames.
    size_t Read(int16_t* data, size_t count) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t head = head_.load(std::memory_order_acquire);
        const size_t available = head - tail;
        const size_t n = count < available ? count : available;
        CopyOut(tail % samples_.size(), data, n);
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

    // Consumer side: drops up to `count` waiting samples, returns how many.
    size_t Discard(size_t count = ~size_t{0}) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t available = head_.load(std::memory_order_acquire) - tail;
        const size_t n = count < available ? count : available;
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

    size_t Available() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }
    size_t capacity() const { return samples_.size(); }

private:
    // `n` samples at storage position `at` on, continuing at 0 past the end.
    void CopyIn(size_t at, const int16_t* data, size_t n) {
        const size_t first = std::min(n, samples_.size() - at);
        std::copy_n(data, first, samples_.data() + at);
        std::copy_n(data + first, n - first, samples_.data());
    }
    void CopyOut(size_t at, int16_t* data, size_t n) const {
        const size_t first = std::min(n, samples_.size() - at);
        std::copy_n(samples_.data() + at, first, data);
        std::copy_n(samples_.data(), n - first, data + first);
    }

    ZeroedArray<int16_t> samples_;
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

// The ring's samples of a card that plays unsigned 8-bit bytes (80h silence).
constexpr int16_t SampleFromUnsigned8(uint8_t byte) { return static_cast<int16_t>((byte - 128) * 256); }
constexpr uint8_t Unsigned8FromSample(int16_t sample) { return static_cast<uint8_t>((sample >> 8) + 128); }

// The same for `count` of them; runs of a fixed length, which the compiler
// turns into vector instructions, and the rest one by one.
template <typename From, typename To, To (*Convert)(From)>
void ConvertSamples(const From* __restrict from, size_t count, To* __restrict to) {
    constexpr size_t Run = 16;
    size_t i = 0;
    for (; i + Run <= count; i += Run) {
        for (size_t k = 0; k < Run; ++k) to[i + k] = Convert(from[i + k]);
    }
    for (; i < count; ++i) to[i] = Convert(from[i]);
}
inline void SamplesFromUnsigned8(const uint8_t* bytes, size_t count, int16_t* samples) {
    ConvertSamples<uint8_t, int16_t, SampleFromUnsigned8>(bytes, count, samples);
}
inline void Unsigned8FromSamples(const int16_t* samples, size_t count, uint8_t* bytes) {
    ConvertSamples<int16_t, uint8_t, Unsigned8FromSample>(samples, count, bytes);
}

struct AudioFormat {
    double sampleRate = 0;
    int channels = 1;
};

// What a card's output is: its rate and layout, and the ring it fills. The
// card sets the format before it writes samples in it; a consumer reads it
// along with the samples (a change while samples wait applies to them too).
struct AudioOutput {
    std::atomic<double> sampleRate{0};  // frames per second; the GF1's follows its active voices
    std::atomic<int> channels{1};
    std::atomic<int> bitsAsHeard{8};  // 8 for the Sound Blaster family, 16 for the GF1
    // When the newest frame written starts to sound: a consumer that keeps
    // sound in step with the picture places what it reads by it.
    std::atomic<Time> newestFrameTime{0};
    AudioRing ring;
    // Brings the ring up to the present: the card renders what it has played
    // by now. A consumer on the machine's thread calls it before it reads.
    std::function<void()> catchUp;

    void CatchUp() const {
        if (catchUp) catchUp();
    }
    void SetFormat(AudioFormat format) {
        sampleRate = format.sampleRate;
        channels = format.channels;
    }
    AudioFormat format() const { return AudioFormat{sampleRate, channels}; }
};

}  // namespace pc
