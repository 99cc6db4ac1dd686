/*
 * Picks a video format from the file's name and, when there is one, opens a VideoWriter for it
 * behind the VideoRecorder interface.
 */
#include "host/video_file.h"

#include "host/video/video_format.h"
#include "host/video/video_writer.h"

namespace host {

bool CanMakeVideo(const std::string& path, std::string& error) { return ChooseVideoFormat(path, error) != nullptr; }

std::unique_ptr<VideoRecorder> OpenVideoFile(const Options& options, std::string& error) {
    const VideoFormat* format = ChooseVideoFormat(options.videoFile, error);
    if (!format) return nullptr;
    auto video = std::make_unique<VideoWriter>(*format, options.view, options.videoWidth, options.videoHeight);
    // On failure the writer is destroyed on return, which frees what Open had made.
    if (!video->Open(options.videoFile, error)) return nullptr;
    return video;
}

}  // namespace host
