// The PNG writer of the web build, which has no libpng: the same pictures as
// the native writer's, with the image data in stored (uncompressed) deflate
// blocks. Any PNG reader opens them.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

#include "host/png_writer.h"
#include "host/replacing_file.h"

namespace host {

namespace {

// A stored block gives its length in 16 bits, so this is the most that one block can hold.
constexpr size_t MaxStoredBlock = 65535;

// An earlier result passed as `crc` continues that checksum, because the inversion on entry undoes
// the one on exit.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Reducing both sums at every byte keeps each below 65521, so they fit the two 16-bit halves of
// the result. Empty data gives 1.
uint32_t Adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
// `type` must have four characters.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(out, Crc32(&out[start], out.size() - start));
}

// A zlib stream of stored blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    // The zlib header: read as one big-endian number, 0x7801 is 30721, a multiple of 31 as the
    // format demands.
    std::vector<uint8_t> out{0x78, 0x01};
    size_t at = 0;
    // The test comes last so that empty input still gets one final block, of length 0. 70000 bytes
    // make blocks of 65535 and 4465, and only the second is marked last.
    do {
        const size_t length = std::min(MaxStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        // The length's complement follows it, low byte first too: 4465 is 0x1171, written 71 11 8E
        // EE.
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // The checksum is of the raw bytes, not the blocks, and goes high byte first, unlike the
    // lengths.
    PutBigEndian32(out, Adler32(raw));
    return out;
}

// One 8-bit PNG, every row unfiltered; `palette` (8-bit RGB) for the indexed type only.
bool WritePng(const std::string& path, int width, int height, uint8_t colourType, const std::vector<uint8_t>& palette,
              const uint8_t* rows, size_t rowBytes, std::string* error) {
    std::vector<uint8_t> header;
    PutBigEndian32(header, static_cast<uint32_t>(width));
    PutBigEndian32(header, static_cast<uint32_t>(height));
    // Bit depth 8 and the colour type, then zeros for deflate, the standard filter set and no
    // interlacing.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (rowBytes + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter type None
        const uint8_t* row = rows + static_cast<size_t>(y) * rowBytes;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    // A PNG palette must come before the image data.
    if (!palette.empty()) PutChunk(file, "PLTE", palette);
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", {});
    ReplacingFile replacing(path);
    FILE* out = replacing.Open();
    // Success needs every byte written and the commit too; a short write skips the commit.
    if (out && std::fwrite(file.data(), 1, file.size(), out) == file.size() && replacing.Commit()) return true;
    if (error) *error = replacing.error().empty() ? "cannot write " + path : replacing.error();
    return false;
}

constexpr uint8_t IndexedColour = 3;
constexpr uint8_t RgbColour = 2;

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::array<uint8_t, 768>& palette, std::string* error) {
    std::vector<uint8_t> colours(palette.size());
    for (size_t i = 0; i < palette.size(); ++i) colours[i] = ScaleDacComponent(palette[i]);
    // An indexed pixel is one byte, so a row has `width` bytes.
    return WritePng(path, width, height, IndexedColour, colours, pixels.data(), static_cast<size_t>(width), error);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<RgbPixel>& pixels,
                 std::string* error) {
    // The pixels are passed on as plain bytes, three to a pixel, so padding in RgbPixel would
    // shift the colours.
    static_assert(sizeof(RgbPixel) == 3);
    return WritePng(path, width, height, RgbColour, {}, reinterpret_cast<const uint8_t*>(pixels.data()),
                    static_cast<size_t>(width) * 3, error);
}

}  // namespace host
