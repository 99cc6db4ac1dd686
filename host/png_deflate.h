// The compressed data of a PNG file, made for speed: a zlib stream whose
// deflate blocks hold runs of one byte as matches one byte back, the rest as
// literals, each block with Huffman codes made for its own bytes. On the
// screen's filtered rows (long runs, few distinct differences) this makes
// files as small as zlib's run-length strategy does, in a fraction of its
// time, and needs no library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Appends the zlib stream of `size` bytes to `out`.
void AppendRunLengthZlib(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

// The zlib stream's checksum of `size` bytes.
uint32_t Adler32(const uint8_t* data, size_t size);

}  // namespace host
