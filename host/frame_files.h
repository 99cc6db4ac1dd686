// The screen as PNG files: the exact indexed picture of the captures, and
// the mixed view at 4:3 for people to look at. Each appears under its name
// only once complete; `error`, when given, says why one could not be written.
#pragma once
#include <string>

#include "host/view/screen_view.h"
#include "pc/display_frame.h"

namespace host {

constexpr int MixedStillWidth = 640;
constexpr int MixedStillHeight = 480;

// The pixels as the VGA sends them, palette = the DAC scaled to 8 bits. A
// graphics mode only: text mode has no pixels to write.
bool WriteIndexedFramePng(const std::string& path, const pc::DisplayFrame& frame, std::string* error = nullptr);

// The mixed view, MixedStillWidth x MixedStillHeight, 8-bit RGB.
bool WriteMixedFramePng(const std::string& path, const pc::DisplayFrame& frame, std::string* error = nullptr);

}  // namespace host
