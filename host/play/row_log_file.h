// --rows: one line per row started, "time_s order pattern row", the time in
// seconds of the emulated output at which the row begins.
#pragma once
#include <string>

#include "host/play/play_session.h"

namespace play {

bool WriteRowLog(const std::string& path, const PlayResult& result, std::string& error);

}  // namespace play
