#include "host/wav_writer.h"

#include <cmath>

namespace host {

namespace {

constexpr uint16_t PcmFormat = 1;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Side c of a frame of `from` channels for a file of `to` channels: mono
// goes to every side, stereo down to mono as the mean of its sides.
int16_t SideOf(const int16_t* frame, int from, int c, int to) {
    if (from == 1) return frame[0];
    if (to == 1) return static_cast<int16_t>((frame[0] + frame[1]) / 2);
    return c < from ? frame[c] : 0;
}

WavFormat FormatOf(const pc::AudioOutput& output) {
    const pc::AudioFormat f = output.format();
    return WavFormat{static_cast<uint32_t>(std::lround(f.sampleRate)), f.channels, output.bitsAsHeard};
}

}  // namespace

WavWriter::~WavWriter() {
    std::string ignored;
    Close(ignored);
}

bool WavWriter::Open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write " + path;
        return false;
    }
    WriteHeader();  // sizes of 0 until the close
    return true;
}

std::span<const int16_t> WavWriter::Drain(pc::AudioOutput& output, pc::AudioOutput* relay) {
    const WavFormat format = FormatOf(output);
    if (!formatFixed_) format_ = format;  // an empty file still says what the card plays
    const size_t channels = static_cast<size_t>(format.channels);
    scratch_.resize(output.ring.Available() / channels * channels);
    const size_t count = output.ring.Read(scratch_.data(), scratch_.size());
    if (relay) {
        relay->bitsAsHeard = output.bitsAsHeard.load();
        relay->SetFormat(output.format());
        relay->ring.Write(scratch_.data(), count);
    }
    Write(scratch_.data(), count, format);
    return {scratch_.data(), count};
}

void WavWriter::Write(const int16_t* samples, size_t count, const WavFormat& format) {
    if (count == 0 || !file_) return;
    if (!formatFixed_) {
        format_ = format;
        formatFixed_ = true;
    }
    if (!(format == format_)) formatChanged_ = true;
    bytes_.clear();
    const size_t channels = static_cast<size_t>(format.channels);
    for (size_t frame = 0; frame + channels <= count; frame += channels) {
        const int16_t* in = samples + frame;
        for (int c = 0; c < format_.channels; ++c) WriteSample(SideOf(in, format.channels, c, format_.channels));
    }
    // The RIFF sizes are 32 bits: the file stops, in whole frames, where
    // they would overflow, and its close reports it.
    size_t room = static_cast<size_t>(maxDataBytes_ - dataBytes_);
    room -= room % BytesPerFrame();
    if (bytes_.size() > room) {
        bytes_.resize(room);
        truncated_ = true;
    }
    std::fwrite(bytes_.data(), 1, bytes_.size(), file_);
    dataBytes_ += bytes_.size();
}

void WavWriter::WriteSample(int16_t sample) {
    if (format_.bits == 8) {
        bytes_.push_back(pc::Unsigned8FromSample(sample));
    } else {
        Put16(bytes_, static_cast<uint16_t>(sample));
    }
}

void WavWriter::WriteHeader() {
    const auto dataSize = static_cast<uint32_t>(dataBytes_);
    const uint32_t pad = dataSize & 1;
    const auto blockAlign = static_cast<uint32_t>(BytesPerFrame());
    std::vector<uint8_t> h;
    PutTag(h, "RIFF");
    Put32(h, 4 + (8 + 16) + (8 + dataSize + pad));
    PutTag(h, "WAVE");
    PutTag(h, "fmt ");
    Put32(h, 16);
    Put16(h, PcmFormat);
    Put16(h, static_cast<uint32_t>(format_.channels));
    Put32(h, format_.sampleRate);
    Put32(h, format_.sampleRate * blockAlign);
    Put16(h, blockAlign);
    Put16(h, static_cast<uint32_t>(format_.bits));
    PutTag(h, "data");
    Put32(h, dataSize);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h.data(), 1, h.size(), file_);
}

bool WavWriter::Close(std::string& error) {
    if (!file_) return true;
    if (dataBytes_ & 1) std::fputc(0, file_);  // RIFF chunks end on an even byte
    WriteHeader();
    const bool ok = !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok || !closed) {
        error = "cannot finish the WAV file";
        return false;
    }
    if (truncated_) {
        error = "the WAV file stops at 4 GiB, the most its header can describe";
        return false;
    }
    return true;
}

}  // namespace host
