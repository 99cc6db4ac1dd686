// Sound leaving the machine: a lock-free single-producer, single-consumer
// ring of 16-bit samples (interleaved when stereo). The card writes as
// emulated time passes; the host's audio callback or WAV writer reads.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/clock.h"

namespace pc {

class AudioRing {
public:
    static constexpr size_t DefaultCapacity = size_t{1} << 16;

    explicit AudioRing(size_t capacity = DefaultCapacity) : samples_(capacity) {}

    // Producer side. Returns the number of samples taken; a full ring drops
    // the rest (a consumer that stopped listening must not stall the machine).
    size_t Write(const int16_t* data, size_t count) {
        const size_t head = head_.load(std::memory_order_relaxed);
        const size_t tail = tail_.load(std::memory_order_acquire);
        const size_t room = samples_.size() - (head - tail);
        const size_t n = count < room ? count : room;
        for (size_t i = 0; i < n; ++i) samples_[(head + i) % samples_.size()] = data[i];
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    // Producer side: one frame, all of its samples or (ring full) none, so
    // that a stereo ring never loses its left-right order.
    bool WriteFrame(const int16_t* data, size_t count) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (samples_.size() - (head - tail_.load(std::memory_order_acquire)) < count) return false;
        return Write(data, count) == count;
    }

    // Consumer side. A consumer of a stereo ring reads whole frames.
    size_t Read(int16_t* data, size_t count) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t head = head_.load(std::memory_order_acquire);
        const size_t available = head - tail;
        const size_t n = count < available ? count : available;
        for (size_t i = 0; i < n; ++i) data[i] = samples_[(tail + i) % samples_.size()];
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

    size_t Available() const {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
    }
    size_t capacity() const { return samples_.size(); }

private:
    std::vector<int16_t> samples_;
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

// The ring's samples of a card that plays unsigned 8-bit bytes (80h silence).
constexpr int16_t SampleFromUnsigned8(uint8_t byte) { return static_cast<int16_t>((byte - 128) * 256); }
constexpr uint8_t Unsigned8FromSample(int16_t sample) { return static_cast<uint8_t>((sample >> 8) + 128); }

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
    std::atomic<int> bitsAsHeard{8};    // 8 for the Sound Blaster family, 16 for the GF1
    // When the newest frame written starts to sound: a consumer that keeps
    // sound in step with the picture places what it reads by it.
    std::atomic<Time> newestFrameTime{0};
    AudioRing ring;

    void SetFormat(AudioFormat format) {
        sampleRate = format.sampleRate;
        channels = format.channels;
    }
    AudioFormat format() const { return AudioFormat{sampleRate, channels}; }
};

}  // namespace pc
