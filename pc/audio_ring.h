// Sound leaving the machine: a lock-free single-producer, single-consumer
// ring of 16-bit samples (interleaved when stereo). The card writes as
// emulated time passes; the host's audio callback or WAV writer reads.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

class AudioRing {
public:
    explicit AudioRing(size_t capacity = 1 << 16) : samples_(capacity) {}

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

    // Consumer side.
    size_t Read(int16_t* data, size_t count) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t head = head_.load(std::memory_order_acquire);
        const size_t available = head - tail;
        const size_t n = count < available ? count : available;
        for (size_t i = 0; i < n; ++i) data[i] = samples_[(tail + i) % samples_.size()];
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

    size_t Available() const {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
    }

private:
    std::vector<int16_t> samples_;
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

// What a card's output is: its rate and layout, and the ring it fills.
struct AudioOutput {
    double sampleRate = 0;  // per channel; the GF1's follows its active voices
    int channels = 1;
    int bitsAsHeard = 8;    // 8 for the Sound Blaster family, 16 for the GF1
    AudioRing ring;
};

}  // namespace pc
