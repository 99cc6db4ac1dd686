// --video: the native build makes the file through FFmpeg's libraries
// (host/video/); a build without them says so before anything runs.
#pragma once
#include <memory>
#include <string>

#include "host/options.h"
#include "host/video/video_recorder.h"

namespace host {

// False, with `error` set, when this build cannot make a video of that name:
// a bad command line, found before anything runs.
bool CanMakeVideo(const std::string& path, std::string& error);

// The open file for options.videoFile, or nullptr with `error` set.
std::unique_ptr<VideoRecorder> OpenVideoFile(const Options& options, std::string& error);

}  // namespace host
