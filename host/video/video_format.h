// What a video file is made of, chosen by its name: .mkv lossless (FFV1 and
// FLAC, for archiving), .mp4 (H.264 and AAC, for sharing), .webm (VP9 and
// Opus), with the encoders FFmpeg's libraries have.
#pragma once
#include <string>

namespace host {

struct VideoFormat {
    const char* extension;
    const char* container;     // libavformat's name
    const char* videoEncoder;  // libavcodec's names
    const char* audioEncoder;
    bool lossless;      // pictures and sound exactly as the machine made them
    bool anyAudioRate;  // the audio codec takes the card's own rate
};

// The format for `path`, or nullptr with `error` set: an unknown file name
// ending, or an encoder or container the libraries on this machine lack.
const VideoFormat* ChooseVideoFormat(const std::string& path, std::string& error);

}  // namespace host
