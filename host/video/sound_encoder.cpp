/*
 * Turns batches of interleaved 16-bit sound into the packets of an audio track. Write sends a
 * batch through Resample, which converts it if need be and puts it in a FIFO; Encode then takes
 * frames of the codec's size from there, because batches need not match that size. The remainder
 * waits for the next batch or for Finish. Timestamps simply count the samples sent, so any silence
 * or pause has to be present in the samples passed in.
 */
#include "host/video/sound_encoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace host {

namespace {

constexpr int64_t CompressedBitRate = 192000;

AVSampleFormat ChooseSampleFormat(const AVCodec* codec) {
    // 16 bits where the codec takes them: the cards give no more.
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_S16) return *f;
    }
    // Otherwise the codec's first choice, to which Resample converts; with no list at all, 16 bits
    // is tried.
    return codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
}

}  // namespace

SoundEncoder::~SoundEncoder() {
    swr_free(&resampler_);
    if (fifo_) av_audio_fifo_free(fifo_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
}

int SoundEncoder::trackRate() const { return codec_ ? codec_->sample_rate : 0; }

bool SoundEncoder::Open(const char* encoderName, SoundRate cardRate, int channels, bool keepRate, bool globalHeader,
                        std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    codec_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!codec_) {
        error = std::string("no ") + encoderName + " encoder";
        return false;
    }
    channels_ = channels;
    codec_->sample_fmt = ChooseSampleFormat(codec);
    // The codec's rate is a whole number, so a half-hertz rate is resampled even with keepRate:
    // 22050/1 stays 22050, but 44445/2 becomes 48000.
    codec_->sample_rate = keepRate && cardRate.den == 1 ? static_cast<int>(cardRate.num) : ResampledRate;
    av_channel_layout_default(&codec_->ch_layout, channels);
    codec_->time_base = AVRational{1, codec_->sample_rate};
    if (!(codec->capabilities & AV_CODEC_CAP_LOSSLESS)) codec_->bit_rate = CompressedBitRate;
    if (globalHeader) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec_, codec, nullptr) < 0) {
        error = std::string("cannot open the ") + encoderName + " encoder at " + std::to_string(codec_->sample_rate) +
                " Hz";
        return false;
    }
    // 4096 is a starting size; av_audio_fifo_write enlarges the FIFO when a batch needs more.
    fifo_ = av_audio_fifo_alloc(codec_->sample_fmt, channels, 4096);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    return fifo_ && frame_ && packet_;
}

// Into the FIFO at the track's rate and in the codec's format. At the
// card's own rate in 16 bits the samples go in as they are.
bool SoundEncoder::Resample(const int16_t* samples, size_t frames, SoundRate rate) {
    const bool asTheyAre = rate == SoundRate{codec_->sample_rate, 1} && codec_->sample_fmt == AV_SAMPLE_FMT_S16;
    if (asTheyAre) {
        // This format is interleaved, so one pointer covers all channels. The cast is for the
        // function's signature; the samples are just read.
        void* data[1] = {const_cast<int16_t*>(samples)};
        return av_audio_fifo_write(fifo_, data, static_cast<int>(frames)) == static_cast<int>(frames);
    }
    // The resampler is kept between batches because its filter carries samples over from one to
    // the next; a new one for each batch would break the sound at the joins.
    if (!resampler_ || !(rate == resamplerRate_)) {
        swr_free(&resampler_);
        // Only the ratio matters: a half-hertz rate is given doubled, with
        // the track's rate doubled too.
        AVChannelLayout layout;
        // For 44445/2 Hz into a 48000 Hz track, the resampler is told 44445 to 96000, the same
        // ratio as 22222.5 to 48000.
        av_channel_layout_default(&layout, channels_);
        if (swr_alloc_set_opts2(&resampler_, &codec_->ch_layout, codec_->sample_fmt,
                                static_cast<int>(codec_->sample_rate * rate.den), &layout, AV_SAMPLE_FMT_S16,
                                static_cast<int>(rate.num), 0, nullptr) < 0 ||
            swr_init(resampler_) < 0) {
            return false;
        }
        resamplerRate_ = rate;
    }
    // An upper bound that counts what the resampler still holds, so the conversion below has room
    // for all its output.
    const int room = swr_get_out_samples(resampler_, static_cast<int>(frames));
    if (room < 0) return false;
    planes_.assign(static_cast<size_t>(channels_), nullptr);
    if (room > 0 && av_samples_alloc(planes_.data(), nullptr, channels_, room, codec_->sample_fmt, 0) < 0) return false;
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
    // Null input with 0 frames makes swr_convert give up its held samples, which is how Finish
    // gets the tail.
    const int made = swr_convert(resampler_, planes_.data(), room, samples ? in : nullptr, static_cast<int>(frames));
    const bool ok = made >= 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planes_.data()), made) == made;
    // av_samples_alloc puts all planes in one block that starts at planes_[0], so this frees every
    // channel.
    if (room > 0) av_freep(&planes_[0]);
    return ok;
}

bool SoundEncoder::Write(const int16_t* samples, size_t frames, SoundRate rate, const PacketSink& sink) {
    // An empty batch stops here, as null samples with no frames would flush the resampler in
    // mid-track.
    return frames == 0 || (Resample(samples, frames, rate) && Encode(sink, false));
}

// Whole codec frames from the FIFO; at the end, the rest as a shorter one.
bool SoundEncoder::Encode(const PacketSink& sink, bool last) {
    // A codec that takes frames of any size reports 0 here.
    const int frameSize = codec_->frame_size > 0 ? codec_->frame_size : 1024;
    while (av_audio_fifo_size(fifo_) >= frameSize || (last && av_audio_fifo_size(fifo_) > 0)) {
        const int n = std::min(frameSize, av_audio_fifo_size(fifo_));
        // The encoder may still refer to the last buffer, so each turn lets go of it and gets a
        // new one.
        av_frame_unref(frame_);
        frame_->nb_samples = n;
        frame_->format = codec_->sample_fmt;
        frame_->sample_rate = codec_->sample_rate;
        if (av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout) < 0 || av_frame_get_buffer(frame_, 0) < 0 ||
            av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), n) != n) {
            return false;
        }
        // The time base is one sample, so frames of 1024 are stamped 0, 1024, 2048.
        frame_->pts = samplesSent_;
        samplesSent_ += n;
        if (avcodec_send_frame(codec_, frame_) < 0 || !DrainPackets(codec_, packet_, sink)) return false;
    }
    return true;
}

bool SoundEncoder::Finish(const PacketSink& sink) {
    if (!codec_) return true;
    // The order matters: the resampler's tail goes into the FIFO, Encode empties the FIFO, and
    // then the encoder is flushed.
    if (resampler_ && !Resample(nullptr, 0, resamplerRate_)) return false;
    return Encode(sink, true) && avcodec_send_frame(codec_, nullptr) >= 0 && DrainPackets(codec_, packet_, sink);
}

}  // namespace host
