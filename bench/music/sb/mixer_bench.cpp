// The whole show's module, mixed by the Sound Blaster output at 20,000
// bytes a second in mono and in stereo, against libopenmpt rendering it at
// 20,000 Hz with an interpolation filter of length 1 (nearest sample):
// through its API, and as the openmpt123 program renders it to a file.
// Each reports "song_x": seconds of music made per second taken.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <vector>

#include "assets/module/show_module.h"
#include "music/music_call.h"
#include "music/sb/mix_step.h"
#include "music/sb/output_buffer.h"
#include "pc/machine.h"
#include "platform/dos.h"
#include "platform/memory.h"

namespace {

constexpr int RenderRate = 20000;
constexpr uint16_t ShowProgramBlock = 0x6400;

std::vector<uint8_t> ShowModuleFile() { return {assets::ShowModule, assets::ShowModule + assets::ShowModuleSize}; }

// libopenmpt's length of the song, which ours is given too.
double SongSeconds() {
    const std::vector<uint8_t> file = ShowModuleFile();
    openmpt::module module(file);
    return module.get_duration_seconds();
}

void ReportSongSpeed(benchmark::State& state, double seconds) {
    state.counters["song_x"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void OursMixing(benchmark::State& state, uint8_t deviceCode) {
    pc::MachineConfig config;
    config.moduleImage = ShowModuleFile();
    pc::Machine machine(config);
    const double seconds = SongSeconds();
    const uint64_t bytes = static_cast<uint64_t>(seconds * RenderRate);
    for (auto _ : state) {
        machine.Run([&] {
            platform::DosResizeProgramBlock(ShowProgramBlock);
            music::MusicCall(music::MusicFunction::Initialise,
                             {.deviceCode = deviceCode, .port = 0x220, .irq = 7, .rateIndex = 5});
            music::MusicCall(music::MusicFunction::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
            music::MusicCall(music::MusicFunction::StartPlayback);  // the first buffer
            for (uint64_t mixed = music::DmaBufferBytes; mixed < bytes; mixed += music::DmaBufferBytes) {
                music::MixStep(0, music::DmaBufferBytes);
            }
        });
        benchmark::ClobberMemory();
    }
    ReportSongSpeed(state, seconds);
}

void OpenmptRendering(benchmark::State& state, bool stereo) {
    const std::vector<uint8_t> file = ShowModuleFile();
    const double seconds = SongSeconds();
    std::vector<int16_t> buffer(2 * 4096);
    for (auto _ : state) {
        openmpt::module module(file);
        module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
        module.set_repeat_count(0);
        size_t frames = 0;
        do {
            frames = stereo ? module.read_interleaved_stereo(RenderRate, 4096, buffer.data())
                            : module.read(RenderRate, 4096, buffer.data());
        } while (frames > 0);
        benchmark::DoNotOptimize(buffer.data());
    }
    ReportSongSpeed(state, seconds);
}

// The program with its start-up and the file it writes; wall-clock time.
// The module goes into a folder of this run's own, so that benchmarks run
// side by side do not share it.
void Openmpt123Rendering(benchmark::State& state, int channels) {
    char folder[] = "/tmp/bench_music_sb_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no folder for the module");
        return;
    }
    const std::string module = std::string(folder) + "/show.s3m";
    const std::vector<uint8_t> file = ShowModuleFile();
    std::ofstream(module, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const std::string command = "openmpt123 --quiet --render --force --samplerate 20000 --filter 1 --channels " +
                                std::to_string(channels) + " " + module + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("openmpt123 failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
    ReportSongSpeed(state, SongSeconds());
}

void BM_OursMono(benchmark::State& state) { OursMixing(state, 0x40); }
void BM_OursStereo(benchmark::State& state) { OursMixing(state, 0xC2); }
void BM_OpenmptMono(benchmark::State& state) { OpenmptRendering(state, false); }
void BM_OpenmptStereo(benchmark::State& state) { OpenmptRendering(state, true); }

void BM_Openmpt123Mono(benchmark::State& state) { Openmpt123Rendering(state, 1); }
void BM_Openmpt123Stereo(benchmark::State& state) { Openmpt123Rendering(state, 2); }

BENCHMARK(BM_OursMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenmptMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Openmpt123Mono)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OursStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenmptStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Openmpt123Stereo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
