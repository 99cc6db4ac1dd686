// --video as a user keeps the show: the lossless .mkv decoded with FFmpeg's
// libraries frame by frame and sample by sample against the captures and
// the WAV of the same run, the .mp4 read back by ffprobe, and the errors.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/machine_setup.h"
#include "host/session.h"
#include "host/video/display_rate.h"
#include "host/view/screen_view.h"
#include "tests/cli/capture_file.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr int Frames = 700;

fs::path TestFolder() {
    const fs::path dir = fs::temp_directory_path() / ("trichrome-video-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

int Status(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every picture and sample of a video file, as its decoders give them.
struct Decoded {
    std::vector<std::vector<uint32_t>> pictures;  // 0RGB, width x height
    std::vector<int64_t> pictureTimes;            // in the stream's time base
    AVRational pictureTimeBase{0, 1};
    int width = 0, height = 0;
    std::vector<int16_t> samples;  // interleaved
    int sampleRate = 0, channels = 0;
    double duration = 0;  // the container's, in seconds
};

bool Decode(const fs::path& path, Decoded& out) {
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0) return false;
    avformat_find_stream_info(file, nullptr);
    out.duration = file->duration / static_cast<double>(AV_TIME_BASE);
    std::map<int, AVCodecContext*> decoders;
    for (unsigned i = 0; i < file->nb_streams; ++i) {
        const AVCodec* codec = avcodec_find_decoder(file->streams[i]->codecpar->codec_id);
        AVCodecContext* c = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(c, file->streams[i]->codecpar);
        avcodec_open2(c, codec, nullptr);
        decoders[static_cast<int>(i)] = c;
        if (c->codec_type == AVMEDIA_TYPE_VIDEO) out.pictureTimeBase = file->streams[i]->time_base;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto take = [&](AVCodecContext* c) {
        while (avcodec_receive_frame(c, frame) >= 0) {
            if (c->codec_type == AVMEDIA_TYPE_VIDEO) {
                out.width = frame->width;
                out.height = frame->height;
                std::vector<uint32_t> pixels(static_cast<size_t>(frame->width) * frame->height);
                for (int y = 0; y < frame->height; ++y) {
                    std::memcpy(&pixels[static_cast<size_t>(y) * frame->width], frame->data[0] + y * frame->linesize[0],
                                frame->width * 4u);
                }
                for (uint32_t& p : pixels) p &= 0xFFFFFF;
                out.pictures.push_back(std::move(pixels));
                out.pictureTimes.push_back(frame->best_effort_timestamp);
            } else if (frame->format == AV_SAMPLE_FMT_S16) {
                out.sampleRate = frame->sample_rate;
                out.channels = frame->ch_layout.nb_channels;
                const auto* s = reinterpret_cast<const int16_t*>(frame->data[0]);
                out.samples.insert(out.samples.end(), s, s + frame->nb_samples * out.channels);
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(file, packet) >= 0) {
        AVCodecContext* c = decoders[packet->stream_index];
        avcodec_send_packet(c, packet);
        av_packet_unref(packet);
        take(c);
    }
    for (auto& [index, c] : decoders) {
        avcodec_send_packet(c, nullptr);
        take(c);
        avcodec_free_context(&c);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&file);
    return true;
}

// The .mkv of the first 700 display frames on the Sound Blaster Pro, made
// in this process so that the run can be watched: which display frame each
// retrace belongs to, and when the DSP was told to start playing.
TEST(Video, TheLosslessFileHoldsEveryPictureAndSampleOfTheRunInStep) {
    const fs::path dir = TestFolder();
    Options options;
    options.headless = true;
    options.device = "sbpro";
    options.keyAt = Frames;
    options.videoFile = (dir / "show.mkv").string();
    options.wavFile = (dir / "show.wav").string();
    for (uint32_t f = 0; f < Frames; ++f) options.captureFrames.insert(f);
    options.captureDir = (dir / "captures").string();
    pc::Machine machine(MachineConfigFor(options));
    Session session(options, machine);
    std::string error;
    ASSERT_TRUE(session.Open(error)) << error;
    std::map<uint64_t, uint16_t> displayFrameOfRetrace;
    pc::DisplayFrame last;
    session.SetFrameSink([&](const pc::DisplayFrame& frame, uint16_t displayFrame) {
        displayFrameOfRetrace[frame.retrace] = displayFrame;
        last = frame;
    });
    pc::Time playStarted = 0;
    constexpr uint16_t DspWritePort = 0x22C;
    constexpr uint8_t HighSpeedAutoInitialiseOutput = 0x90;
    machine.SetPortObserver([&](const pc::PortAccess& a) {
        if (a.write && a.port == DspWritePort && a.value == HighSpeedAutoInitialiseOutput && !playStarted) {
            playStarted = a.time;
        }
    });
    ASSERT_EQ(session.Run(), 0);
    ASSERT_GT(playStarted, 0u);

    Decoded video;
    ASSERT_TRUE(Decode(options.videoFile, video));
    const uint64_t retraces = displayFrameOfRetrace.rbegin()->first;
    ASSERT_EQ(video.pictures.size(), retraces + 1) << "a black first picture, then one for every retrace";
    ASSERT_EQ(video.width, 960);
    ASSERT_EQ(video.height, 720);

    // Matroska keeps times in milliseconds: each picture at the millisecond
    // nearest to its exact time, so the rate never drifts.
    ASSERT_EQ(video.pictureTimeBase.num, 1);
    ASSERT_EQ(video.pictureTimeBase.den, 1000);
    for (size_t k = 0; k < video.pictures.size(); ++k) {
        const int64_t exact2 = static_cast<int64_t>(k) * DisplayRate.den * 2000;  // twice k / rate in ms
        ASSERT_EQ(video.pictureTimes[k], (exact2 + DisplayRate.num) / (2 * DisplayRate.num)) << "picture " << k;
    }
    const double length = static_cast<double>(video.pictures.size()) * DisplayRate.den / DisplayRate.num;
    EXPECT_NEAR(video.duration, length, 0.001);

    // Picture k shows what retrace k latched; the last retrace of a display
    // frame is what its capture holds.
    ViewRenderer views;
    ViewImage expected;
    for (const uint32_t p : video.pictures[0]) ASSERT_EQ(p, 0u) << "before the first retrace";
    int compared = 0;
    for (auto it = displayFrameOfRetrace.begin(); it != displayFrameOfRetrace.end(); ++it) {
        const auto next = std::next(it);
        if (next != displayFrameOfRetrace.end() && next->second == it->second) continue;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06u.png", it->second);
        pc::DisplayFrame capture;
        if (!ReadCapture(dir / "captures" / name, capture)) continue;  // text mode: not captured
        views.RenderScaled(capture, View::Mixed, 960, 720, expected);
        ASSERT_EQ(video.pictures[it->first], expected.pixels) << "retrace " << it->first << ", " << name;
        ++compared;
    }
    EXPECT_GE(compared, Frames - 1);

    // The sound: silent until the DSP starts, to within one frame of the
    // card's sound (it restarts its transfer right after its first byte),
    // then the card's bytes exactly, at its own 10,000 stereo frames a second.
    const std::vector<uint8_t> wav = ReadBytes(options.wavFile);
    ASSERT_GT(wav.size(), 44u);
    ASSERT_EQ(video.sampleRate, 10000);
    ASSERT_EQ(video.channels, 2);
    const size_t cardSamples = wav.size() - 44;
    ASSERT_GE(video.samples.size(), cardSamples);
    const size_t leadIn = (video.samples.size() - cardSamples) / 2;
    EXPECT_NEAR(static_cast<double>(leadIn), static_cast<double>(playStarted) / (100 * pc::Microsecond), 1.0);
    for (size_t i = 0; i < 2 * leadIn; ++i) ASSERT_EQ(video.samples[i], 0) << i;
    for (size_t i = 0; i < cardSamples; ++i) {
        ASSERT_EQ(video.samples[2 * leadIn + i], pc::SampleFromUnsigned8(wav[44 + i])) << "byte " << i;
    }
    fs::remove_all(dir);
}

// For sharing: H.264 and AAC at the exact rate, as ffprobe reads them.
TEST(Video, TheMp4HasTheDisplaysRateAndBothStreams) {
    const fs::path dir = TestFolder();
    const std::string file = (dir / "show.mp4").string();
    ASSERT_EQ(Status(std::string(TRICHROME_EXECUTABLE) + " --headless --device sbpro --key-at 700 --video " + file), 0);
    const std::string probe = Output(
        "ffprobe -v error -show_entries stream=codec_type,codec_name,r_frame_rate,"
        "nb_frames,sample_rate:format=duration -of default=nw=1 " +
        file);
    std::map<std::string, std::vector<std::string>> fields;
    std::istringstream lines(probe);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) fields[line.substr(0, equals)].push_back(line.substr(equals + 1));
    }
    ASSERT_EQ(fields["codec_type"], (std::vector<std::string>{"video", "audio"})) << probe;
    EXPECT_EQ(fields["codec_name"], (std::vector<std::string>{"h264", "aac"}));
    EXPECT_EQ(fields["r_frame_rate"].at(0), "125875/1796");
    EXPECT_EQ(fields["sample_rate"], (std::vector<std::string>{"48000"}));  // the audio stream's
    const long frames = std::stol(fields["nb_frames"].at(0));
    EXPECT_GT(frames, Frames);
    EXPECT_NEAR(std::stod(fields["duration"].at(0)), frames * 1796.0 / 125875.0, 0.0015) << probe;
    fs::remove_all(dir);
}

TEST(Video, AFileNameWithoutAKnownEndingIsRefusedBeforeAnythingRuns) {
    const fs::path dir = TestFolder();
    for (const char* name : {"show.avi", "show", "show.mkv.txt"}) {
        const fs::path file = dir / name;
        const std::string command = std::string(TRICHROME_EXECUTABLE) + " --headless --device none --video " +
                                    file.string() + " --wav " + (dir / "w.wav").string() + " 2>" +
                                    (dir / "err.txt").string();
        EXPECT_EQ(Status(command), 2) << name;
        std::ifstream err(dir / "err.txt");
        const std::string message{std::istreambuf_iterator<char>(err), {}};
        EXPECT_NE(message.find(".mkv"), std::string::npos) << message;
        EXPECT_FALSE(fs::exists(file)) << name;
        EXPECT_FALSE(fs::exists(dir / "w.wav")) << "nothing ran";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace host
