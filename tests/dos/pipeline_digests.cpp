#include "tests/dos/pipeline_digests.h"

#include <cstdint>
#include <cstring>

#include "display/frame_timer.h"
#include "display/palette_fader.h"
#include "effects/blend_table.h"
#include "effects/crawlers.h"
#include "effects/first_texture.h"
#include "effects/floor.h"
#include "effects/floor_row_table.h"
#include "engine3d/face_list.h"
#include "engine3d/meshes.h"
#include "engine3d/normals.h"
#include "music/driver_state.h"
#include "music/module/module_loader.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sb/mix_step.h"
#include "music/sb/output_buffer.h"
#include "music/sb/rate_table.h"
#include "music/sb/sb_output.h"
#include "music/sequencer.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "show/device_config.h"
#include "show/frame_loop.h"
#include "show/show_script.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/sine_table.h"

namespace dos_test {

namespace {

// FNV-1a, 32 bits.
uint32_t Digest(const uint8_t* bytes, uint32_t count, uint32_t hash = 2166136261u) {
    for (uint32_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// "name", then pairs of a label and a number in hex: one line.
class Line {
public:
    explicit Line(const char* name) { Append(name); }
    Line& Hex(const char* label, uint32_t value) {
        Append(" ");
        Append(label);
        Append(" ");
        for (int shift = 28; shift >= 0; shift -= 4) text_[length_++] = "0123456789abcdef"[(value >> shift) & 15];
        return *this;
    }
    void SendTo(LineSink sink) {
        text_[length_] = '\0';
        sink(text_);
    }

private:
    void Append(const char* s) {
        while (*s != '\0') text_[length_++] = *s++;
    }
    char text_[96];
    int length_ = 0;
};

// The events of the show script whose changes the frames go through, each
// followed by this many frames of motion.
struct Step {
    int event;
    int frames;
};
constexpr Step Steps[] = {
    {0, 24},   // the first texture, the floor
    {3, 24},   // crawlers appear
    {4, 24},   // all crawlers
    {10, 40},  // the cube's glows
    {11, 40},  // crawlers paint
    {13, 1},   // the second texture
    {14, 60},  // the mesh flies in
    {15, 40},  // slows down
    {16, 30},  // comes to rest
    {17, 40},  // the tetrahedron's glows
};

constexpr int MixBuffers = 50;  // 4096 bytes of stereo at 20,000 bytes a second each

void PrepareAsStartUp() {
    platform::DosResizeProgramBlock(platform::ProgramImageParagraphs());
    effects::PrepareFirstTexture();
    engine3d::ComputeNormals(engine3d::MainMesh);
    surfaces::BuildSineTable();
    display::BuildSaturationTable();
    effects::BuildFloorRowTable();
    effects::InitCrawlers();
    effects::BuildBlendTable();
    std::memset(surfaces::RgbBuffer, 0, sizeof surfaces::RgbBuffer);  // as setting the video mode leaves it
    effects::FloorPosition.y = 0x800000;
    music::MusicDisabled = true;  // the frames' music polls do nothing
}

void RunFrames(LineSink sink) {
    int frame = 0;
    for (const Step& step : Steps) {
        show::ShowScript[step.event].then();
        for (int i = 0; i < step.frames; ++i, ++frame) {
            display::AnimationBacklog = 1;
            show::FrameLoop();
            Line("frame")
                .Hex("n", static_cast<uint32_t>(frame))
                .Hex("rgb", Digest(surfaces::RgbBuffer, surfaces::RgbBufferBytes))
                .Hex("background", Digest(surfaces::BackgroundBuffer, surfaces::BackgroundBytes))
                .Hex("faces", engine3d::FaceCount)
                .SendTo(sink);
        }
    }
}

// As the Sound Blaster Pro's initialise sets the mixer up, without the card.
void RunMixer(LineSink sink) {
    music::MusicDisabled = false;
    music::DeviceKind = music::SoundBlasterProKind;
    music::StereoOutput = true;
    music::RateIndex = show::MixRateIndex;
    music::MixRate = static_cast<uint16_t>(music::RateFor(music::RateIndex).rate / 2);
    if (!music::AllocateOutputBuffers()) {
        Line("mixer: no memory for the buffers").SendTo(sink);
        return;
    }
    music::SbBuildTables();
    music::LoadModule(platform::EmbeddedModuleSegment());
    music::StartSequencer();
    uint8_t bytes[music::DmaBufferBytes];
    for (int buffer = 0; buffer < MixBuffers; ++buffer) {
        music::MixStep(0, music::DmaBufferBytes);
        platform::ReadFarBlock({music::DmaBufferSegment, 0}, bytes, music::DmaBufferBytes);
        Line("buffer")
            .Hex("n", static_cast<uint32_t>(buffer))
            .Hex("bytes", Digest(bytes, music::DmaBufferBytes))
            .Hex("row", music::RowCounter)
            .SendTo(sink);
    }
}

}  // namespace

void RunPipelineDigests(LineSink sink) {
    PrepareAsStartUp();
    RunFrames(sink);
    RunMixer(sink);
}

}  // namespace dos_test
