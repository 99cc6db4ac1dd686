#include "tests/dos/sound_envelope.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dos_test {

namespace {

uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int k = width - 1; k >= 0; --k) value = value << 8 | bytes[at + k];
    return value;
}

double Pearson(const double* a, const double* b, size_t n) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= n, mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Where a PCM WAV file's samples lie and how they are laid out.
struct WavLayout {
    uint32_t rate = 0;
    int channels = 0;
    int width = 0;     // bytes per sample
    size_t first = 0;  // of the data
    size_t end = 0;
    size_t FrameBytes() const { return static_cast<size_t>(channels * width); }
};

bool ReadLayout(const std::vector<uint8_t>& bytes, WavLayout& layout) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = Little(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            layout.channels = static_cast<int>(Little(bytes, body + 2, 2));
            layout.rate = Little(bytes, body + 4, 4);
            layout.width = static_cast<int>(Little(bytes, body + 14, 2)) / 8;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && layout.rate != 0 && layout.channels > 0 &&
                   (layout.width == 1 || layout.width == 2)) {
            layout.first = body;
            // Recorders that stop abruptly may leave the size unset.
            layout.end = size == 0 || body + size > bytes.size() ? bytes.size() : body + size;
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<double> WavEnvelope(const std::string& path, double skipSeconds) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    WavLayout wav;
    if (!ReadLayout(bytes, wav)) return {};
    const size_t frame = wav.FrameBytes();
    const auto window = static_cast<size_t>(wav.rate * EnvelopeWindowSeconds);
    std::vector<double> envelope;
    double sum = 0;
    size_t frames = 0;
    const size_t first = wav.first + static_cast<size_t>(wav.rate * skipSeconds) * frame;
    for (size_t p = first; p + frame <= wav.end; p += frame) {
        for (int c = 0; c < wav.channels; ++c) {
            const size_t s = p + static_cast<size_t>(c * wav.width);
            const double v =
                wav.width == 1 ? (bytes[s] - 128) / 128.0 : static_cast<int16_t>(Little(bytes, s, 2)) / 32768.0;
            sum += v * v;
        }
        if (++frames == window) {
            envelope.push_back(std::sqrt(sum / static_cast<double>(window * wav.channels)));
            sum = 0, frames = 0;
        }
    }
    return envelope;
}

double WavSecondsIn(const std::string& path, size_t fileBytes) {
    WavLayout wav;
    if (!ReadLayout(ReadBytes(path), wav) || fileBytes < wav.first) return -1;
    return static_cast<double>((fileBytes - wav.first) / wav.FrameBytes()) / wav.rate;
}

Alignment BestAlignment(const std::vector<double>& earlier, const std::vector<double>& later, long maxOffset,
                        size_t length) {
    Alignment best;
    for (long offset = 0; offset <= maxOffset; ++offset) {
        if (static_cast<size_t>(offset) >= later.size()) break;
        size_t n = std::min({length, earlier.size(), later.size() - static_cast<size_t>(offset)});
        if (n < 2) continue;
        const double r = Pearson(earlier.data(), later.data() + offset, n);
        if (r > best.correlation) best = Alignment{offset, r};
    }
    return best;
}

std::vector<Alignment> PieceAlignments(const std::vector<double>& earlier, const std::vector<double>& later,
                                       long around, long slack, size_t piece) {
    std::vector<Alignment> pieces;
    for (size_t start = static_cast<size_t>(around + slack); start + piece <= later.size(); start += piece) {
        Alignment best;
        for (long offset = around - slack; offset <= around + slack; ++offset) {
            const long from = static_cast<long>(start) - offset;
            if (from < 0 || static_cast<size_t>(from) + piece > earlier.size()) continue;
            const double r = Pearson(earlier.data() + from, later.data() + start, piece);
            if (r > best.correlation) best = Alignment{offset, r};
        }
        if (best.correlation > -1) pieces.push_back(best);
    }
    return pieces;
}

}  // namespace dos_test
