// The web build has no FFmpeg libraries: --video is refused before the run.
#include "host/video_file.h"

namespace host {

namespace {
constexpr const char* NoVideo = "this build makes no video files (the native build's --video does)";
}

bool CanMakeVideo(const std::string&, std::string& error) {
    error = NoVideo;
    return false;
}

std::unique_ptr<VideoRecorder> OpenVideoFile(const Options&, std::string& error) {
    error = NoVideo;
    return nullptr;
}

}  // namespace host
