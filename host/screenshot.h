// The window's screenshot key: the screen as an indexed PNG exactly like a
// capture, and the mixed view beside it, numbered after the highest number
// in the folder and never written over another file.
#pragma once
#include <string>

#include "pc/display_frame.h"

namespace host {

struct Screenshot {
    std::string indexedPath;  // empty in text mode, which has no indexed picture
    std::string mixedPath;
};

// screenshot-NNNN.png and screenshot-NNNN-mixed.png in `folder` (made if
// missing). Each file is written under a temporary name and linked into
// place only where no file of that name exists. False with `error` set
// when the files could not be written.
bool SaveScreenshot(const std::string& folder, const pc::DisplayFrame& frame, Screenshot& saved, std::string& error);

}  // namespace host
