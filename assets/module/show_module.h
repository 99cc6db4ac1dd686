// The show's music: an S3M module made at build time from trichrome.score.
#pragma once
#include <cstdint>

#include "platform/program_data.h"

namespace assets {

// ShowModule holds the S3M file (ShowModuleSize bytes), starting at a
// paragraph boundary, and right after it the tail that the program image
// carries behind the module: ShowModuleTailSize bytes of 0x80, the first of
// them 0x83. Players that read past the end of the last sample read the tail.
constexpr uint32_t ShowModuleTailSize = 512;
extern const uint8_t ShowModule[];
extern const uint32_t ShowModuleSize;

}  // namespace assets
