/*
 * Turns a WAV file into a list of loudness values and finds the shift at which two such lists
 * agree best. WavEnvelope walks the file's chunks to the sound data; the alignment functions slide
 * one list along the other and score each position with Pearson, which ignores a constant
 * difference in volume. Offsets count envelope windows, so 20 of them make a second.
 * PieceAlignments needs a rough offset to search around, such as BestAlignment returns.
 */
#include "tests/dos/sound_envelope.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dos_test {

namespace {

// Goes from the highest byte down, so 34 12 in the file gives 0x1234. The caller must know that
// the bytes exist.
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
    // A constant stretch, such as silence, has no variance; 0 stands for no match there and avoids
    // dividing by zero.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

}  // namespace

std::vector<double> WavEnvelope(const std::string& path, double skipSeconds) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened gives no bytes and ends here too. The chunks start after
    // this 12-byte header.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return {};
    uint32_t rate = 0;
    int channels = 0, width = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = Little(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            channels = static_cast<int>(Little(bytes, body + 2, 2));
            rate = Little(bytes, body + 4, 4);
            // The samples can't be interpreted without the format, so a data chunk that comes
            // before it is passed over.
            width = static_cast<int>(Little(bytes, body + 14, 2)) / 8;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && rate != 0 && channels > 0 && (width == 1 || width == 2)) {
            // Recorders that stop abruptly may leave the size unset.
            const size_t end = size == 0 || body + size > bytes.size() ? bytes.size() : body + size;
            const size_t frame = static_cast<size_t>(channels * width);
            // Rounded down to whole frames: 22,050 a second gives 1102.
            const auto window = static_cast<size_t>(rate * EnvelopeWindowSeconds);
            std::vector<double> envelope;
            double sum = 0;
            size_t frames = 0;
            // Skips whole frames, so the channels stay in step; a skip beyond the end gives an
            // empty envelope.
            const size_t first = body + static_cast<size_t>(rate * skipSeconds) * frame;
            for (size_t p = first; p + frame <= end; p += frame) {
                for (int c = 0; c < channels; ++c) {
                    const size_t s = p + static_cast<size_t>(c * width);
                    const double v = width == 1 ? (bytes[s] - 128) / 128.0
                                                : static_cast<int16_t>(Little(bytes, s, 2)) / 32768.0;
                    sum += v * v;
                }
                // Frames left over at the end, too few for a window, are dropped.
                if (++frames == window) {
                    envelope.push_back(std::sqrt(sum / static_cast<double>(window * channels)));
                    sum = 0, frames = 0;
                }
            }
            return envelope;
        }
        // Chunks are padded to even lengths: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at = body + size + (size & 1);
    }
    return {};
}

Alignment BestAlignment(const std::vector<double>& earlier, const std::vector<double>& later, long maxOffset,
                        size_t length) {
    Alignment best;
    for (long offset = 0; offset <= maxOffset; ++offset) {
        if (static_cast<size_t>(offset) >= later.size()) break;
        size_t n = std::min({length, earlier.size(), later.size() - static_cast<size_t>(offset)});
        if (n < 2) continue;
        const double r = Pearson(earlier.data(), later.data() + offset, n);
        // Strictly greater, so the smallest of equally good offsets wins.
        if (r > best.correlation) best = Alignment{offset, r};
    }
    return best;
}

std::vector<Alignment> PieceAlignments(const std::vector<double>& earlier, const std::vector<double>& later,
                                       long around, long slack, size_t piece) {
    std::vector<Alignment> pieces;
    // Starting at the largest offset keeps `from` at 0 or more: with around 10 and slack 2, the
    // first piece starts at 12 and is compared with windows 0 to 4 onwards. A piece of 0 would
    // never advance.
    for (size_t start = static_cast<size_t>(around + slack); start + piece <= later.size(); start += piece) {
        Alignment best;
        for (long offset = around - slack; offset <= around + slack; ++offset) {
            const long from = static_cast<long>(start) - offset;
            if (from < 0 || static_cast<size_t>(from) + piece > earlier.size()) continue;
            const double r = Pearson(earlier.data() + from, later.data() + start, piece);
            if (r > best.correlation) best = Alignment{offset, r};
        }
        // A piece with no offset that fits inside `earlier` adds no entry, so the result can be
        // shorter than the number of pieces.
        if (best.correlation > -1) pieces.push_back(best);
    }
    return pieces;
}

}  // namespace dos_test
