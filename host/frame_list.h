// Lists of display frames, as --capture-frames takes them: numbers and
// ranges A-B/STEP, comma-separated, each frame 0..65535 (FrameCounter is
// 16 bits).
#pragma once
#include <cstdint>
#include <set>
#include <string>

namespace host {

constexpr uint32_t LastFrameNumber = 65535;

// Adds the frames of `text` to `frames`; false, leaving it as it was, when
// the text is not such a list.
bool ParseFrameList(const std::string& text, std::set<uint32_t>& frames);

// A list in the same form that names exactly `frames`, runs of three or
// more an equal step apart as ranges.
std::string FormatFrameList(const std::set<uint32_t>& frames);

}  // namespace host
