/*
 * Encodes pictures and sound on one background thread and muxes them into a file. AddPicture and
 * AddSound copy their input into a bounded queue, Encode takes it out in order, and the encoders'
 * packets go through Mux. Mux holds packets back until StartSoundTrack or Finish has the header
 * written. The first failure stays in error_ and makes later items do nothing, though the queue is
 * still drained. Open has to succeed before anything is added, and Close joins the thread before
 * it reads the result.
 */
#include "host/video/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace host {

namespace {

constexpr int FallbackChannels = 2;

// Side c of a frame of `from` channels for a track of `to`: mono goes to
// every side, stereo down to mono as the mean of its sides.
int16_t SideOf(const int16_t* frame, int from, int c, int to) {
    if (from == 1) return frame[0];
    // The sum is taken in int, so 32767 + 32767 = 65534 halves to 32767 without overflow; odd sums
    // round towards zero.
    if (to == 1) return static_cast<int16_t>((frame[0] + frame[1]) / 2);
    return c < from ? frame[c] : 0;
}

}  // namespace

VideoWriter::VideoWriter(const VideoFormat& format, View view, int width, int height)
    : format_(format), pictures_(view, width, height) {}

// Close joins the thread first, so nothing else touches the packets and the file freed here.
// Finish clears file_, so it is still set at this point only when Open failed before starting the
// thread.
VideoWriter::~VideoWriter() {
    std::string ignored;
    Close(ignored);
    for (AVPacket*& packet : waiting_) av_packet_free(&packet);
    if (file_) {
        if (file_->pb) avio_closep(&file_->pb);
        avformat_free_context(file_);
    }
}

// Only the first message is kept. No lock is needed: the encoder thread alone calls this, and
// Close reads error_ after joining it.
bool VideoWriter::Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    return false;
}

bool VideoWriter::Open(const std::string& path, std::string& error) {
    path_ = path;
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not for the terminal
    if (avformat_alloc_output_context2(&file_, nullptr, format_.container, path.c_str()) < 0 || !file_) {
        error = "cannot make a " + std::string(format_.container) + " file";
        return false;
    }
    const bool globalHeader = file_->oformat->flags & AVFMT_GLOBALHEADER;
    pictureStream_ = avformat_new_stream(file_, nullptr);
    if (!pictureStream_ || !pictures_.Open(format_.videoEncoder, globalHeader, error)) {
        if (error.empty()) error = "cannot add a picture stream";
        return false;
    }
    avcodec_parameters_from_context(pictureStream_->codecpar, pictures_.codec());
    pictureStream_->time_base = pictures_.codec()->time_base;
    pictureStream_->avg_frame_rate = pictures_.codec()->framerate;
    // The name as given, always a file: never a protocol that a name such
    // as "tcp:..." would otherwise pick.
    if (avio_open(&file_->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write " + path;
        return false;
    }
    // Started last, so a failed Open leaves encoder_ not joinable and AddPicture and AddSound
    // return at once.
    encoder_ = std::thread([this] { Encode(); });
    return true;
}

void VideoWriter::Queue(Work work) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Blocks the caller while MaxQueued items wait, which bounds memory when encoding falls
    // behind. Both sides wait on changed_, hence notify_all.
    changed_.wait(lock, [this] { return queue_.size() < MaxQueued; });
    queue_.push_back(std::move(work));
    changed_.notify_all();
}

void VideoWriter::AddPicture(const pc::DisplayFrame& frame) {
    if (!encoder_.joinable()) return;
    Work work;
    work.picture = true;
    work.frame = frame;
    Queue(std::move(work));
}

void VideoWriter::AddSound(const int16_t* samples, size_t count, const pc::AudioFormat& format, pc::Time newest) {
    if (!encoder_.joinable() || count == 0) return;
    Work work;
    work.samples.assign(samples, samples + count);
    work.format = format;
    work.newest = newest;
    Queue(std::move(work));
}

// The encoder thread: everything in the order it came, then the ends of the
// streams and the file.
void VideoWriter::Encode() {
    for (;;) {
        Work work;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
            // closing_ alone does not end the loop: whatever was queued before Close is encoded
            // first.
            if (queue_.empty()) break;
            work = std::move(queue_.front());
            queue_.pop_front();
            changed_.notify_all();
        }
        if (work.picture) {
            EncodePicture(work.frame);
        } else {
            EncodeSound(work.samples.data(), work.samples.size(), work.format, work.newest);
        }
    }
    Finish();
}

bool VideoWriter::StartSoundTrack(SoundRate rate, int channels) {
    sound_ = std::make_unique<SoundEncoder>();
    std::string error;
    const bool globalHeader = file_->oformat->flags & AVFMT_GLOBALHEADER;
    if (!sound_->Open(format_.audioEncoder, rate, channels, format_.anyAudioRate, globalHeader, error)) {
        return Fail(error);
    }
    soundStream_ = avformat_new_stream(file_, nullptr);
    if (!soundStream_) return Fail("cannot add a sound stream");
    avcodec_parameters_from_context(soundStream_->codecpar, sound_->codec());
    soundStream_->time_base = sound_->codec()->time_base;
    timeline_ = std::make_unique<SoundTimeline>(channels);
    return WriteHeader();
}

bool VideoWriter::WriteHeader() {
    if (avformat_write_header(file_, nullptr) < 0) return Fail("cannot write the header of " + path_);
    // Set before the loop, or Mux would put each packet back into waiting_ and the loop would
    // never end.
    headerWritten_ = true;
    while (!waiting_.empty()) {
        AVPacket* packet = waiting_.front();
        waiting_.pop_front();
        const bool ok = Mux(packet, pictures_.codec(), pictureStream_);
        av_packet_free(&packet);
        if (!ok) return false;
    }
    picturesWaiting_ = 0;
    return true;
}

bool VideoWriter::Mux(AVPacket* packet, AVCodecContext* codec, AVStream* stream) {
    if (!headerWritten_) {
        // The clone keeps its own reference, still timed in the codec's time base, until
        // WriteHeader or the destructor frees it.
        AVPacket* copy = av_packet_clone(packet);
        av_packet_unref(packet);
        if (!copy) return Fail("out of memory for the video's pictures");
        waiting_.push_back(copy);
        return true;
    }
    // Has to follow the header, as the muxer may change the stream's time_base there: a pts of 7
    // in units of 1/70 s becomes 100 in units of 1/1000 s.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(file_, packet) < 0) return Fail("cannot write " + path_);
    return true;
}

void VideoWriter::EncodePicture(const pc::DisplayFrame& frame) {
    if (!error_.empty()) return;
    const auto sink = [this](AVPacket* p, AVCodecContext* c) { return Mux(p, c, pictureStream_); };
    // If the first frame has retrace 3, picture 0 is written without a screen, 1 and 2 repeat it,
    // and the frame itself becomes picture 3.
    const auto index = static_cast<int64_t>(frame.retrace);
    // Before the card's first retrace the monitor has no picture yet.
    if (nextPicture_ == 0 && index > 0) {
        if (!pictures_.Write(nullptr, 0, sink)) return void(Fail("cannot encode the video's pictures"));
        nextPicture_ = 1;
    }
    // A retrace missed (never, as the session sees them all) shows the last picture on.
    for (; nextPicture_ < index; ++nextPicture_) {
        if (!pictures_.Repeat(nextPicture_, sink)) return void(Fail("cannot encode the video's pictures"));
    }
    if (index < nextPicture_) return;
    const bool same = last_ && SameScreen(*last_, frame);
    if (!(same ? pictures_.Repeat(index, sink) : pictures_.Write(&frame, index, sink))) {
        return void(Fail("cannot encode the video's pictures"));
    }
    if (!same) last_ = frame;
    nextPicture_ = index + 1;
    // Counts frames, not packets: the 700th without sound starts a fallback track, which writes
    // the header and empties waiting_.
    if (!headerWritten_ && ++picturesWaiting_ >= MaxPicturesBeforeSound) {
        StartSoundTrack(SoundRate{SoundEncoder::ResampledRate, 1}, FallbackChannels);
    }
}

void VideoWriter::EncodeSound(const int16_t* samples, size_t count, const pc::AudioFormat& format, pc::Time newest) {
    const int from = format.channels;
    // count is in single samples, so 5 samples of stereo make 2 frames and the odd one is dropped.
    const size_t frames = count / static_cast<size_t>(from);
    if (!error_.empty() || frames == 0) return;
    const SoundRate rate = SoundRateOf(format.sampleRate);
    if (!sound_ && !StartSoundTrack(rate, from)) return;
    // The track keeps the channel count it started with, so a later chunk with another count is
    // converted to it.
    const int to = sound_->codec()->ch_layout.nb_channels;
    converted_.resize(frames * static_cast<size_t>(to));
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < to; ++c) converted_[f * to + c] = SideOf(samples + f * from, from, c, to);
    }
    placed_.clear();
    timeline_->Place(converted_.data(), frames, rate, newest, placed_);
    const auto sink = [this](AVPacket* p, AVCodecContext* c) { return Mux(p, c, soundStream_); };
    if (!sound_->Write(placed_.data(), placed_.size() / static_cast<size_t>(to), rate, sink)) {
        Fail("cannot encode the video's sound");
    }
}

bool VideoWriter::Close(std::string& error) {
    if (encoder_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock, or Encode could test it just before, miss the notification and
            // sleep on while join waits.
            closing_ = true;
        }
        changed_.notify_all();
        encoder_.join();
    }
    error = error_;
    return error_.empty();
}

// The order matters: the encoders give up their delayed packets first, then comes the header if
// still unwritten, then the trailer, which needs one. The file is closed after an error too.
bool VideoWriter::Finish() {
    if (!file_) return error_.empty();
    const auto pictureSink = [this](AVPacket* p, AVCodecContext* c) { return Mux(p, c, pictureStream_); };
    const auto soundSink = [this](AVPacket* p, AVCodecContext* c) { return Mux(p, c, soundStream_); };
    if (error_.empty() && !pictures_.Finish(pictureSink)) Fail("cannot encode the video's pictures");
    if (error_.empty() && sound_ && !sound_->Finish(soundSink)) Fail("cannot encode the video's sound");
    if (error_.empty() && !headerWritten_) WriteHeader();  // a run without sound: pictures only
    if (error_.empty() && av_write_trailer(file_) < 0) Fail("cannot finish " + path_);
    // Closing flushes buffered output, so a full disk may show only here.
    if (file_->pb && avio_closep(&file_->pb) < 0) Fail("cannot finish " + path_);
    avformat_free_context(file_);
    file_ = nullptr;
    return error_.empty();
}

}  // namespace host
