// Whether an S3M file lies within what the program's music player can play
// without reading outside the module: the checks trichrome-play makes
// before anything plays.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace play {

// The largest module that fits conventional memory behind the program's
// start, with the driver's buffers above it.
constexpr size_t LargestModuleBytes = 0x80000;

// One line that says what is wrong, or nothing for a playable module.
std::optional<std::string> ModuleProblem(const std::vector<uint8_t>& file);

}  // namespace play
