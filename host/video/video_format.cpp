/*
 * Picks the table row whose extension ends the path, and hands it out after checking that both
 * encoders and the container exist on this machine. The result points into a constant table that
 * lasts as long as the program, so the caller must not free it.
 */
#include "host/video/video_format.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cctype>

namespace host {

namespace {

// H.264 and AAC have no native rate for the Sound Blaster's 20,000 or
// 10,000 Hz, Opus none but 48 kHz.
constexpr VideoFormat Formats[] = {
    {".mkv", "matroska", "ffv1", "flac", true, true},
    {".mp4", "mp4", "libx264", "aac", false, false},
    {".webm", "webm", "libvpx-vp9", "libopus", false, false},
};

// Compares from the back, after the size check that keeps it inside the text. Just the text is
// lowered, so "A.MKV" matches ".mkv", but an ending given in capitals would match nothing.
bool EndsWith(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

const VideoFormat* ChooseVideoFormat(const std::string& path, std::string& error) {
    for (const VideoFormat& format : Formats) {
        if (!EndsWith(path, format.extension)) continue;
        for (const char* encoder : {format.videoEncoder, format.audioEncoder}) {
            if (!avcodec_find_encoder_by_name(encoder)) {
                error = std::string("--video: this machine's FFmpeg libraries have no ") + encoder + " encoder for " +
                        format.extension + " files";
                return nullptr;
            }
        }
        if (!av_guess_format(format.container, nullptr, nullptr)) {
            error = std::string("--video: this machine's FFmpeg libraries cannot write ") + format.extension + " files";
            return nullptr;
        }
        return &format;
    }
    error = "--video: the file name must end in .mkv (lossless), .mp4 or .webm";
    return nullptr;
}

}  // namespace host
