/*
 * Feeds display frames to a video encoder, one picture per display period. Open has to succeed
 * before Write or Repeat: it makes the codec, the 0RGB frame that pictures are drawn in and, for
 * an encoder that does not take 0RGB, a second frame and a converter. Write draws, converts where
 * needed and sends; Repeat sends the last picture under a new index; Finish flushes. Each
 * successful send is followed by a drain, so packets reach the sink as soon as the encoder gives
 * them.
 */
#include "host/video/picture_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "host/video/display_rate.h"

namespace host {

namespace {

// Settings per encoder: lossless FFV1 in slices its threads share; H.264
// and VP9 at a quality that keeps the 2 x 2 picture pixels and the text
// sharp, fast enough to keep up with the machine.
void SetEncoderOptions(const char* name, AVCodecContext* codec, AVDictionary** options) {
    const std::string encoder = name;
    codec->thread_count = 0;  // as many as the machine has
    if (encoder == "ffv1") {
        av_dict_set(options, "level", "3", 0);
        av_dict_set(options, "slices", "16", 0);
        av_dict_set(options, "slicecrc", "1", 0);
    } else if (encoder == "libx264") {
        av_dict_set(options, "preset", "veryfast", 0);
        av_dict_set(options, "crf", "20", 0);
    } else if (encoder == "libvpx-vp9") {
        av_dict_set(options, "deadline", "realtime", 0);
        av_dict_set(options, "cpu-used", "8", 0);
        av_dict_set(options, "crf", "24", 0);
        // With a bit rate of 0, libvpx aims at the crf quality alone instead of treating the rate
        // as a limit.
        av_dict_set(options, "b", "0", 0);
        av_dict_set(options, "row-mt", "1", 0);
    }
}

// An encoder that lists no formats counts as not taking this one, so Open falls back to YUV 4:2:0.
bool Takes(const AVCodec* codec, AVPixelFormat format) {
    for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f) {
        if (*f == format) return true;
    }
    return false;
}

AVFrame* NewFrame(AVPixelFormat format, int width, int height) {
    AVFrame* frame = av_frame_alloc();
    if (!frame) return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // av_frame_free also nulls the pointer, so a failure here returns nullptr and leaks nothing.
    if (av_frame_get_buffer(frame, 0) < 0) av_frame_free(&frame);
    return frame;
}

}  // namespace

// Cuts the side that is too long and rounds it down to an even number; the other side stays as
// given. For 1920 x 1080, 5760 > 4320, so w = 1440 and x = 480 / 4 * 2 = 240. Even offsets keep
// the picture's edges in line with the 2 x 2 pixel blocks that share chroma in YUV 4:2:0.
PictureArea FourByThreeArea(int width, int height) {
    int w = width, h = height;
    if (w * 3 > h * 4) {
        w = h * 4 / 3 / 2 * 2;
    } else {
        h = w * 3 / 4 / 2 * 2;
    }
    return PictureArea{(width - w) / 4 * 2, (height - h) / 4 * 2, w, h};
}

PictureEncoder::~PictureEncoder() {
    // Both pointers may name one frame, which must be freed once. The test has to come before rgb_
    // is freed, because av_frame_free sets it to null.
    if (encoded_ != rgb_) av_frame_free(&encoded_);
    av_frame_free(&rgb_);
    sws_freeContext(converter_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
}

bool PictureEncoder::Open(const char* encoderName, bool globalHeader, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    codec_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!codec_) {
        error = std::string("no ") + encoderName + " encoder";
        return false;
    }
    codec_->width = width_;
    codec_->height = height_;
    // One tick is one display period, the inverse of the rate, so a picture's pts is simply its
    // index.
    codec_->time_base = AVRational{static_cast<int>(DisplayRate.den), static_cast<int>(DisplayRate.num)};
    codec_->framerate = AVRational{static_cast<int>(DisplayRate.num), static_cast<int>(DisplayRate.den)};
    codec_->sample_aspect_ratio = AVRational{1, 1};
    const bool rgb = Takes(codec, AV_PIX_FMT_0RGB32);
    codec_->pix_fmt = rgb ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
    // These tags tell a player how to read the pixels. For YUV they have to agree with the matrix
    // and ranges given to the converter below, or the colours would shift on playback.
    codec_->color_primaries = AVCOL_PRI_BT709;
    codec_->color_trc = rgb ? AVCOL_TRC_IEC61966_2_1 : AVCOL_TRC_BT709;
    codec_->colorspace = rgb ? AVCOL_SPC_RGB : AVCOL_SPC_BT709;
    codec_->color_range = rgb ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    if (globalHeader) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    SetEncoderOptions(encoderName, codec_, &options);
    const int opened = avcodec_open2(codec_, codec, &options);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        error = std::string("cannot open the ") + encoderName + " encoder at " + std::to_string(width_) + "x" +
                std::to_string(height_);
        return false;
    }
    rgb_ = NewFrame(AV_PIX_FMT_0RGB32, width_, height_);
    encoded_ = rgb ? rgb_ : NewFrame(codec_->pix_fmt, width_, height_);
    packet_ = av_packet_alloc();
    if (!rgb_ || !encoded_ || !packet_) {
        error = "out of memory for the video's pictures";
        return false;
    }
    // Draw fills just the 4:3 area, so the bars around it stay black because of this clearing.
    // Rows are stepped by linesize, which can be larger than width * 4.
    for (int y = 0; y < height_; ++y) std::memset(rgb_->data[0] + y * rgb_->linesize[0], 0, width_ * 4u);
    if (!rgb) {
        // Full-range RGB to studio-range BT.709, chroma from every pixel.
        converter_ = sws_getContext(width_, height_, AV_PIX_FMT_0RGB32, width_, height_, codec_->pix_fmt,
                                    SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // The 1 marks the source as full range and the first 0 the result as studio range.
        // Brightness 0, with contrast and saturation at 1 << 16 (1.0 in 16.16 fixed point), leaves
        // the levels unadjusted.
        if (!converter_ || sws_setColorspaceDetails(converter_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16) < 0) {
            error = "cannot convert the video's pictures to " + std::string(av_get_pix_fmt_name(codec_->pix_fmt));
            return false;
        }
    }
    return true;
}

void PictureEncoder::Draw(const pc::DisplayFrame* frame) {
    const PictureArea area = FourByThreeArea(width_, height_);
    if (frame) {
        renderer_.RenderScaled(*frame, view_, area.width, area.height, image_, TextCursorOn(frame->retrace));
    } else {
        image_.pixels.assign(static_cast<size_t>(area.width) * area.height, 0);
    }
    // Both branches must leave area.width x area.height pixels in image_, since the copy reads
    // that many whatever was drawn.
    for (int y = 0; y < area.height; ++y) {
        std::memcpy(rgb_->data[0] + static_cast<ptrdiff_t>(area.y + y) * rgb_->linesize[0] + area.x * 4,
                    &image_.pixels[static_cast<size_t>(y) * area.width], area.width * 4u);
    }
}

bool PictureEncoder::Write(const pc::DisplayFrame* frame, int64_t index, const PacketSink& sink) {
    // The encoder may still hold the last picture: copy before drawing anew.
    if (av_frame_make_writable(rgb_) < 0) return false;
    Draw(frame);
    // Where the two are one frame, the drawing is already in the codec's format.
    if (encoded_ != rgb_) {
        if (av_frame_make_writable(encoded_) < 0) return false;
        sws_scale(converter_, rgb_->data, rgb_->linesize, 0, height_, encoded_->data, encoded_->linesize);
    }
    encoded_->pts = index;
    return avcodec_send_frame(codec_, encoded_) >= 0 && DrainPackets(codec_, packet_, sink);
}

// Needs an earlier Write, whose picture encoded_ still holds. Only the timestamp changes, so the
// pixels need neither drawing nor a writable copy.
bool PictureEncoder::Repeat(int64_t index, const PacketSink& sink) {
    encoded_->pts = index;
    return avcodec_send_frame(codec_, encoded_) >= 0 && DrainPackets(codec_, packet_, sink);
}

// A null frame starts the flush, after which the encoder takes no more pictures. Without a codec
// there is nothing to flush, and that is a success.
bool PictureEncoder::Finish(const PacketSink& sink) {
    return !codec_ || (avcodec_send_frame(codec_, nullptr) >= 0 && DrainPackets(codec_, packet_, sink));
}

}  // namespace host
