// The show's module as the program embeds it, read once for all tests.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/assets/module/s3m_reader.h"
#include "tests/assets/module/song_walk.h"

namespace module_check {

constexpr int ShowMixRate = 20000;  // the show's Sound Blaster mixing rate

// The S3M file bytes (without the tail that follows them in the image).
const std::vector<uint8_t>& ShowModuleBytes();
const S3m& ShowS3m();
// The song as the show's sequencer walks it, up to the speed-0 row.
const SongWalk& ShowWalk();

}  // namespace module_check
