#include "host/png_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "host/png_deflate.h"
#include "host/replacing_file.h"

namespace host {

namespace {

constexpr uint8_t IndexedColour = 3;
constexpr uint8_t RgbColour = 2;
constexpr uint8_t SubFilter = 1;  // each byte less the same component of the pixel on its left

// Eight bytes a step (slicing by eight): table k gives the remainder of a
// byte followed by k zero bytes.
uint32_t Crc32(const uint8_t* data, size_t size) {
    static const auto tables = [] {
        std::array<std::array<uint32_t, 256>, 8> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n) {
            for (int k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
        }
        return t;
    }();
    uint32_t crc = ~0u;
    for (; size >= 8; size -= 8, data += 8) {
        const uint32_t low =
            crc ^ (uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24);
        crc = tables[7][low & 0xFF] ^ tables[6][low >> 8 & 0xFF] ^ tables[5][low >> 16 & 0xFF] ^ tables[4][low >> 24] ^
              tables[3][data[4]] ^ tables[2][data[5]] ^ tables[1][data[6]] ^ tables[0][data[7]];
    }
    for (; size > 0; --size) crc = tables[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk whose data the caller has appended to `out` after BeginChunk.
size_t BeginChunk(std::vector<uint8_t>& out, const char* type) {
    PutBigEndian32(out, 0);  // the length, set by EndChunk
    out.insert(out.end(), type, type + 4);
    return out.size() - 4;
}

void EndChunk(std::vector<uint8_t>& out, size_t typeAt) {
    const auto length = static_cast<uint32_t>(out.size() - typeAt - 4);
    for (int i = 0; i < 4; ++i) out[typeAt - 4 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    PutBigEndian32(out, Crc32(&out[typeAt], out.size() - typeAt));
}

// Rows of `rowBytes` bytes, `pixelBytes` a pixel, each after its filter byte.
// 16 bytes at a time in the compiler's vectors, which it does not find from
// the loop alone at this optimisation level.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

void FilterRow(const uint8_t* row, size_t rowBytes, size_t pixelBytes, uint8_t* out) {
    size_t i = std::min(pixelBytes, rowBytes);
    std::memcpy(out, row, i);
    for (; i + 16 <= rowBytes; i += 16) {
        Bytes16 here, left;
        std::memcpy(&here, row + i, 16);
        std::memcpy(&left, row + i - pixelBytes, 16);
        const Bytes16 difference = here - left;
        std::memcpy(out + i, &difference, 16);
    }
    for (; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(row[i] - row[i - pixelBytes]);
}

void FilterRows(const uint8_t* rows, size_t rowBytes, int height, size_t pixelBytes, std::vector<uint8_t>& filtered) {
    filtered.resize(static_cast<size_t>(height) * (rowBytes + 1));
    uint8_t* out = filtered.data();
    for (int y = 0; y < height; ++y, rows += rowBytes, out += rowBytes + 1) {
        out[0] = SubFilter;
        FilterRow(rows, rowBytes, pixelBytes, out + 1);
    }
}

// One 8-bit PNG; `palette` (8-bit RGB) for the indexed colour type only. It
// appears under its name only once it is complete. Chosen for speed: on the
// screen's long runs of one colour, the difference from the left pixel and
// runs of one byte make small files at a fraction of zlib's time.
bool WritePng(const std::string& path, int width, int height, uint8_t colourType, const std::vector<uint8_t>& palette,
              const uint8_t* rows, size_t pixelBytes, std::string* error) {
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    // Both kept for the thread's next file, whose blocks would otherwise come
    // from the system with their pages to fault in again.
    thread_local std::vector<uint8_t> filtered, file;
    FilterRows(rows, rowBytes, height, pixelBytes, filtered);
    file.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    size_t chunk = BeginChunk(file, "IHDR");
    PutBigEndian32(file, static_cast<uint32_t>(width));
    PutBigEndian32(file, static_cast<uint32_t>(height));
    file.insert(file.end(), {8, colourType, 0, 0, 0});
    EndChunk(file, chunk);
    if (!palette.empty()) {
        chunk = BeginChunk(file, "PLTE");
        file.insert(file.end(), palette.begin(), palette.end());
        EndChunk(file, chunk);
    }
    chunk = BeginChunk(file, "IDAT");
    AppendRunLengthZlib(filtered.data(), filtered.size(), file);
    EndChunk(file, chunk);
    EndChunk(file, BeginChunk(file, "IEND"));
    ReplacingFile replacing(path);
    FILE* out = replacing.Open();
    if (out && std::fwrite(file.data(), 1, file.size(), out) == file.size() && replacing.Commit()) return true;
    if (error) *error = replacing.error().empty() ? "cannot write " + path : replacing.error();
    return false;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::array<uint8_t, 768>& palette, std::string* error) {
    std::vector<uint8_t> colours(palette.size());
    for (size_t i = 0; i < palette.size(); ++i) colours[i] = ScaleDacComponent(palette[i]);
    return WritePng(path, width, height, IndexedColour, colours, pixels.data(), 1, error);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<RgbPixel>& pixels,
                 std::string* error) {
    static_assert(sizeof(RgbPixel) == 3);
    return WritePng(path, width, height, RgbColour, {}, reinterpret_cast<const uint8_t*>(pixels.data()), 3, error);
}

}  // namespace host
