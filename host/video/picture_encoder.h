// The video's pictures: a view of each screen the monitor shows, scaled to
// the largest 4:3 area of the video's size (black bars around it if the
// size is not 4:3), in the encoder's pixel format.
#pragma once
#include <cstdint>
#include <string>

#include "host/video/packet_sink.h"
#include "host/view/screen_view.h"
#include "pc/display_frame.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace host {

struct PictureArea {
    int x, y, width, height;
};
// The largest 4:3 area of width x height, centred, on even pixels.
PictureArea FourByThreeArea(int width, int height);

class PictureEncoder {
public:
    PictureEncoder(View view, int width, int height) : view_(view), width_(width), height_(height) {}
    ~PictureEncoder();
    PictureEncoder(const PictureEncoder&) = delete;
    PictureEncoder& operator=(const PictureEncoder&) = delete;

    bool Open(const char* encoderName, bool globalHeader, std::string& error);
    AVCodecContext* codec() const { return codec_; }

    // The picture shown for display period `index` (in frames of the
    // display's rate since the machine's reset); nullptr for black.
    bool Write(const pc::DisplayFrame* frame, int64_t index, const PacketSink& sink);
    // The last picture again, for display period `index`.
    bool Repeat(int64_t index, const PacketSink& sink);
    bool Finish(const PacketSink& sink);

private:
    void Draw(const pc::DisplayFrame* frame);

    View view_;
    int width_, height_;
    ViewRenderer renderer_{Xrgb8888};
    ViewImage image_;
    AVCodecContext* codec_ = nullptr;
    AVFrame* rgb_ = nullptr;      // the picture as 0RGB pixels
    AVFrame* encoded_ = nullptr;  // in the codec's format (the same frame where that is 0RGB)
    SwsContext* converter_ = nullptr;
    AVPacket* packet_ = nullptr;
};

}  // namespace host
