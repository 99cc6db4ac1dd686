// --video: the show as a video file with its sound, through FFmpeg's
// libraries. One picture for every retrace of the display, as a monitor
// shows it, timed by the display's own rate from the machine's reset (the
// first, before the card's first retrace, is black); the card's sound on
// the same emulated clock (SoundTimeline). Nothing is written until the
// card's first sound fixes the sound track's format; the pictures wait in
// memory until then, for at most MaxPicturesBeforeSound. The views are drawn
// and encoded on a thread of the writer's own, in the order they came, so
// that the machine runs on meanwhile.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/video/picture_encoder.h"
#include "host/video/sound_encoder.h"
#include "host/video/sound_timeline.h"
#include "host/video/video_format.h"
#include "host/video/video_recorder.h"
#include "host/view/screen_view.h"
#include "pc/audio_ring.h"
#include "pc/display_frame.h"

struct AVFormatContext;
struct AVStream;
struct AVPacket;
struct AVCodecContext;

namespace host {

class VideoWriter : public VideoRecorder {
public:
    static constexpr int MaxPicturesBeforeSound = 700;  // ten seconds; then the track is 48 kHz stereo
    static constexpr size_t MaxQueued = 16;             // screens and sound waiting for the encoders

    VideoWriter(const VideoFormat& format, View view, int width, int height);
    ~VideoWriter() override;
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    bool Open(const std::string& path, std::string& error);
    // At every retrace: `frame.retrace` counts them from 1.
    void AddPicture(const pc::DisplayFrame& frame) override;
    // Interleaved frames of the card, `newest` the time the last of them
    // starts to sound.
    void AddSound(const int16_t* samples, size_t count, const pc::AudioFormat& format, pc::Time newest) override;
    // False when anything could not be encoded or written.
    bool Close(std::string& error) override;

private:
    struct Work {
        bool picture = false;
        pc::DisplayFrame frame;
        std::vector<int16_t> samples;
        pc::AudioFormat format;
        pc::Time newest = 0;
    };
    void Queue(Work work);
    void Encode();
    void EncodePicture(const pc::DisplayFrame& frame);
    void EncodeSound(const int16_t* samples, size_t count, const pc::AudioFormat& format, pc::Time newest);
    bool Finish();

    bool StartSoundTrack(SoundRate rate, int channels);
    bool WriteHeader();
    bool Mux(AVPacket* packet, AVCodecContext* codec, AVStream* stream);
    bool Fail(const std::string& message);

    const VideoFormat& format_;
    std::string path_;
    AVFormatContext* file_ = nullptr;
    AVStream* pictureStream_ = nullptr;
    AVStream* soundStream_ = nullptr;
    PictureEncoder pictures_;
    std::unique_ptr<SoundEncoder> sound_;
    std::unique_ptr<SoundTimeline> timeline_;
    bool headerWritten_ = false;
    std::deque<AVPacket*> waiting_;  // pictures encoded before the header
    int64_t picturesWaiting_ = 0;

    int64_t nextPicture_ = 0;
    std::optional<pc::DisplayFrame> last_;
    std::vector<int16_t> converted_;
    std::vector<int16_t> placed_;
    std::string error_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Work> queue_;
    bool closing_ = false;
    std::thread encoder_;
};

}  // namespace host
