/*
 * Streams samples from an audio ring into a WAV file whose header is written twice: as a
 * placeholder on opening, and with the true sizes on closing. Samples are converted to the file's
 * fixed format, gathered in bytes_ and written out in larger pieces by Flush. dataBytes_ counts
 * what the file has taken and bytes_ what still waits; the size limit and the final header rest on
 * these. The first write error is kept, stops further sound and is reported by Close.
 */
#include "host/wav_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace host {

namespace {

constexpr uint16_t PcmFormat = 1;

// Low byte first, as RIFF wants, whatever the machine's own byte order.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Side c of a frame of `from` channels for a file of `to` channels: mono
// goes to every side, stereo down to mono as the mean of its sides.
int16_t SideOf(const int16_t* frame, int from, int c, int to) {
    if (from == 1) return frame[0];
    // The sum is made in int, so two sides of 32767 do not overflow before the halving.
    if (to == 1) return static_cast<int16_t>((frame[0] + frame[1]) / 2);
    // Sides the source does not have are silent.
    return c < from ? frame[c] : 0;
}

WavFormat FormatOf(const pc::AudioOutput& output) {
    const pc::AudioFormat f = output.format();
    return WavFormat{static_cast<uint32_t>(std::lround(f.sampleRate)), f.channels, output.bitsAsHeard};
}

}  // namespace

// The error is dropped here; a caller that wants it has to call Close first.
WavWriter::~WavWriter() {
    std::string ignored;
    Close(ignored);
}

bool WavWriter::Open(const std::string& path, std::string& error) {
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Its length is the same for every format, so it can hold the place before the format is
    // known.
    const std::vector<uint8_t> header = Header();  // sizes of 0 until the close
    size_t written;
    if (!Append(header.data(), header.size(), written)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd_);
        // Without a descriptor, Write, Flush and Close do nothing.
        fd_ = -1;
        return false;
    }
    return true;
}

std::span<const int16_t> WavWriter::Drain(pc::AudioOutput& output, pc::AudioOutput* relay) {
    output.CatchUp();
    const WavFormat format = FormatOf(output);
    if (!formatFixed_) format_ = format;  // an empty file still says what the card plays
    const size_t channels = static_cast<size_t>(format.channels);
    // Takes whole frames only: of 7 waiting stereo samples 6 are read, and the last stays in the
    // ring for the next call.
    scratch_.resize(output.ring.Available() / channels * channels);
    const size_t count = output.ring.Read(scratch_.data(), scratch_.size());
    if (relay) {
        // The relay learns the width and format before the samples that use them.
        relay->bitsAsHeard = output.bitsAsHeard.load();
        relay->SetFormat(output.format());
        relay->ring.Write(scratch_.data(), count);
    }
    // Returns at once when no file is open, so the ring is still drained and the relay still fed.
    Write(scratch_.data(), count, format);
    return {scratch_.data(), count};
}

void WavWriter::Write(const int16_t* samples, size_t count, const WavFormat& format) {
    if (count == 0 || fd_ < 0 || failed()) return;
    if (!formatFixed_) {
        format_ = format;
        formatFixed_ = true;
    }
    // A different rate is noted here too, though the samples are then stored unchanged.
    if (!(format == format_)) formatChanged_ = true;
    const size_t before = bytes_.size();
    const size_t from = static_cast<size_t>(format.channels);
    const size_t to = static_cast<size_t>(format_.channels);
    // Samples short of a full frame at the end are dropped.
    const size_t frames = count / from;
    // Counted in the file's frame size, which can differ from that of the incoming format.
    bytes_.resize(before + frames * BytesPerFrame());
    uint8_t* out = bytes_.data() + before;
    if (from == to) {
        PutSamples(samples, frames * to, out);
    } else {
        for (size_t f = 0; f < frames; ++f) {
            for (int c = 0; c < format_.channels; ++c) {
                const int16_t side = SideOf(samples + f * from, format.channels, c, format_.channels);
                out = PutSamples(&side, 1, out);
            }
        }
    }
    // The RIFF sizes are 32 bits: the file stops, in whole frames, where
    // they would overflow, and its close reports it.
    size_t room = static_cast<size_t>(maxDataBytes_ - dataBytes_ - before);
    // Does not go below zero, because earlier calls trimmed bytes_ to the same limit. With 10
    // bytes left and 4-byte frames, 8 may be used.
    room -= room % BytesPerFrame();
    if (bytes_.size() - before > room) {
        bytes_.resize(before + room);
        truncated_ = true;
    }
    if (bytes_.size() >= FlushBytes) Flush();
}

bool WavWriter::Append(const uint8_t* bytes, size_t count, size_t& written) {
    written = 0;
    // write may take fewer bytes than asked, so it goes on from where it stopped. `written` is
    // right on failure too, and Flush counts it.
    while (written < count) {
        const ssize_t n = ::write(fd_, bytes + written, count - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

void WavWriter::NoteWriteError() {
    // A write that took nothing may leave errno at 0; the message then names a full disk.
    writeError_ = "cannot write " + path_ + ": " + std::strerror(errno ? errno : ENOSPC);
}

void WavWriter::Flush() {
    if (fd_ < 0 || bytes_.empty() || failed()) return;
    size_t written;
    // The error is noted straight away, while errno still belongs to the failed write.
    if (!Append(bytes_.data(), bytes_.size(), written)) NoteWriteError();
    dataBytes_ += written;
    // Cleared even after a failure: the unwritten rest is given up, and failed() keeps more from
    // being gathered.
    bytes_.clear();
}

uint8_t* WavWriter::PutSamples(const int16_t* samples, size_t count, uint8_t* out) const {
    if (format_.bits == 8) {
        pc::Unsigned8FromSamples(samples, count, out);
        return out + count;
    }
    // Here memory already has the file's byte order, so the samples are copied as one block.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, samples, 2 * count);
        return out + 2 * count;
    }
    for (size_t i = 0; i < count; ++i) {
        const auto sample = static_cast<uint16_t>(samples[i]);
        *out++ = static_cast<uint8_t>(sample);
        *out++ = static_cast<uint8_t>(sample >> 8);
    }
    return out;
}

std::vector<uint8_t> WavWriter::Header() const {
    const auto dataSize = static_cast<uint32_t>(dataBytes_);
    const uint32_t pad = dataSize & 1;
    const auto blockAlign = static_cast<uint32_t>(BytesPerFrame());
    std::vector<uint8_t> h;
    h.reserve(HeaderBytes);
    PutTag(h, "RIFF");
    // Everything after this field: "WAVE", the 24-byte format chunk, and the data chunk with its
    // pad. 1001 data bytes give 4 + 24 + 8 + 1001 + 1 = 1038.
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
    // The chunk's own size leaves the pad byte out, unlike the RIFF size above.
    Put32(h, dataSize);
    return h;
}

// What the file holds decides the header: whole frames only, and the pad
// byte that ends the chunk on an even size, or one frame fewer when even
// that byte finds no room. Shortening and the header rewrite need no new
// space on a full disk.
bool WavWriter::Close(std::string& error) {
    // A second Close, such as the destructor's after an explicit one, succeeds without doing
    // anything.
    if (fd_ < 0) return true;
    Flush();
    // A write cut short can end inside a frame: 1003 bytes of 4-byte frames count as 1000.
    dataBytes_ -= dataBytes_ % BytesPerFrame();
    if (dataBytes_ & 1) {
        const uint8_t pad = 0;
        // Written by offset, so it lands right after the last whole frame, over any partial one.
        if (::pwrite(fd_, &pad, 1, static_cast<off_t>(HeaderBytes + dataBytes_)) != 1) {
            if (!failed()) NoteWriteError();
            // An odd total of whole frames means an odd frame size, so taking one off makes it
            // even: 1001 bytes of 8-bit mono become 1000.
            dataBytes_ -= BytesPerFrame();
        }
    }
    struct stat st {};
    const bool regular = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    const auto end = static_cast<off_t>(HeaderBytes + dataBytes_ + (dataBytes_ & 1));
    // Cuts off what a partial frame left behind the counted data, so the file's length agrees with
    // its header.
    if (regular && st.st_size > end && ::ftruncate(fd_, end) != 0 && !failed()) NoteWriteError();
    const std::vector<uint8_t> header = Header();
    // A pipe or a device cannot take the header back at the start.
    if (regular && ::pwrite(fd_, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()) && !failed()) {
        NoteWriteError();
    }
    if (::close(fd_) != 0 && !failed()) NoteWriteError();
    // Given up even when close reports an error, so the descriptor is not closed twice.
    fd_ = -1;
    // A write error takes precedence over the size limit when both occurred.
    if (failed()) {
        error = writeError_;
        return false;
    }
    if (truncated_) {
        error = "the WAV file stops at 4 GiB, the most its header can describe";
        return false;
    }
    return true;
}

}  // namespace host
