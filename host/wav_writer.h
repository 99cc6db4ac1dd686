// --wav: a card's output as heard, at its own rate and width, in a RIFF WAV
// file (8-bit unsigned for the Sound Blaster family, 16-bit for the GF1).
// It drains the card's ring on the machine's thread as the run goes; the
// sizes in the header are fixed up when it closes, to what the file holds
// even when the disk filled up on the way.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "pc/audio_ring.h"

namespace host {

struct WavFormat {
    uint32_t sampleRate = 20000;
    int channels = 1;
    int bits = 8;
    bool operator==(const WavFormat&) const = default;
};

class WavWriter {
public:
    static constexpr size_t HeaderBytes = 44;
    // The most sound a RIFF header can count: its chunk size, 36 bytes more
    // than the data and a pad byte, must fit in 32 bits.
    static constexpr uint64_t MaxDataBytes = 0xFFFFFFFFu - 36 - 1;

    // A smaller limit than the header's lets the tests reach it.
    explicit WavWriter(uint64_t maxDataBytes = MaxDataBytes) : maxDataBytes_(maxDataBytes) {}
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, std::string& error);
    // Moves everything waiting in the card's ring into the file (when one is
    // open), and into `relay` too when one is given (a player that listens at
    // the same time). Returns the samples taken, valid until the next call.
    std::span<const int16_t> Drain(pc::AudioOutput& output, pc::AudioOutput* relay = nullptr);
    // The first samples fix the file's format; later ones of another layout
    // are converted to it (a rate change cannot be, and is only noted).
    void Write(const int16_t* samples, size_t count, const WavFormat& format);
    // Writes the final header. Also done by the destructor. False when the
    // file could not be written or had to stop at its limit.
    bool Close(std::string& error);

    uint64_t frames() const { return (dataBytes_ + bytes_.size()) / BytesPerFrame(); }
    bool formatChanged() const { return formatChanged_; }
    // A write failed: nothing more is written, and the close says why.
    bool failed() const { return !writeError_.empty(); }

private:
    static constexpr size_t FlushBytes = 64 * 1024;

    size_t BytesPerFrame() const { return static_cast<size_t>(format_.channels) * (format_.bits / 8); }
    void WriteSample(int16_t sample);
    std::vector<uint8_t> Header() const;
    // Appends bytes_ to the file; what the file took is counted even when it
    // took less.
    void Flush();
    bool Append(const uint8_t* bytes, size_t count, size_t& written);
    void NoteWriteError();

    int fd_ = -1;
    std::string path_;
    std::string writeError_;
    WavFormat format_;
    bool formatFixed_ = false;
    bool formatChanged_ = false;
    bool truncated_ = false;
    uint64_t maxDataBytes_;
    uint64_t dataBytes_ = 0;  // in the file
    std::vector<int16_t> scratch_;
    std::vector<uint8_t> bytes_;  // not yet in the file
};

}  // namespace host
