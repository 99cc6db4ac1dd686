// Serialises a Module into the bytes of an S3M file.
#pragma once
#include <cstdint>
#include <vector>

#include "assets/module/s3m_module.h"

namespace module_generator {

// Layout: header, order list, instrument and pattern paragraph pointers,
// then each instrument header, each packed pattern and each sample's data
// (followed by its overrun bytes) at a paragraph boundary of its own.
std::vector<uint8_t> WriteS3m(const Module& module);

// The packed form of one pattern: a 16-bit length, then 64 rows of cells
// each ended by a zero byte.
std::vector<uint8_t> PackPattern(const Pattern& pattern);

}  // namespace module_generator
