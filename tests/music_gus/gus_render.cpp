// Renders an S3M module (the show's by default) through MusicCall on the
// emulated PC's GUS, for listening and for comparing with the Sound Blaster
// path: the card's output as heard from the first row on, and one line per
// row started, "time_s order pattern row", as trichrome-play writes them.
//
//   gus_render [--module FILE.s3m] [--wav OUT.wav] [--rows OUT.txt] [--seconds N]
//
// Without --seconds it plays until the song holds (speed 0), or an hour.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/module/show_module.h"
#include "host/wav_writer.h"
#include "music/module_layout.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "pc/machine.h"
#include "platform/memory.h"

namespace {

using music::MusicCall;
namespace Function = music::MusicFunction;

constexpr uint16_t CardPort = 0x240;
constexpr uint8_t CardIrq = 5;
constexpr uint16_t IrqStatusPort = CardPort + 0x006;
constexpr double LongestSong = 3600;
constexpr pc::Time DrainInterval = 10 * pc::Millisecond;

struct Options {
    std::string module, wav, rows;
    double seconds = 0;
};

struct LoggedRow {
    pc::Time time;
    int order, pattern, row;
};

// The row that the next new-row step reads.
LoggedRow NextRow(pc::Time time) {
    const auto order = static_cast<uint16_t>(music::NextOrder - 1);
    return {time, order, music::OrderEntry(order), music::Row};
}

// Rows start only inside the card's interrupt, at its tick: at each entry
// of the handler, whether the last one started a row shows, and where the
// next one would start is noted.
class RowWatch {
public:
    void Start(pc::Time now) {
        start_ = now;
        rows_.push_back(NextRow(0));
        counted_ = static_cast<uint16_t>(music::RowCounter + 1);
        watching_ = true;
    }
    void Stop() { watching_ = false; }

    void See(const pc::PortAccess& access) {
        if (!watching_ || access.port != IrqStatusPort || access.write) return;
        if (music::RowCounter != counted_ && haveNext_) rows_.push_back(next_);
        counted_ = music::RowCounter;
        next_ = NextRow(access.time - start_);
        haveNext_ = true;
    }

    const std::vector<LoggedRow>& rows() const { return rows_; }

private:
    std::vector<LoggedRow> rows_;
    LoggedRow next_{};
    bool haveNext_ = false;
    bool watching_ = false;
    uint16_t counted_ = 0;
    pc::Time start_ = 0;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--module") options.module = argv[i + 1];
        else if (option == "--wav") options.wav = argv[i + 1];
        else if (option == "--rows") options.rows = argv[i + 1];
        else if (option == "--seconds") options.seconds = std::atof(argv[i + 1]);
        else return false;
    }
    return argc % 2 == 1;
}

std::vector<uint8_t> ModuleBytes(const std::string& path) {
    if (path.empty()) return {assets::ShowModule, assets::ShowModule + assets::ShowModuleSize};
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: gus_render [--module FILE.s3m] [--wav OUT.wav] [--rows OUT.txt] [--seconds N]\n");
        return 2;
    }
    pc::MachineConfig config;
    config.moduleImage = ModuleBytes(options.module);
    if (config.moduleImage.empty()) {
        std::fprintf(stderr, "%s: cannot be read\n", options.module.c_str());
        return 2;
    }
    pc::Machine machine(config);
    RowWatch watch;
    machine.SetPortObserver([&](const pc::PortAccess& access) { watch.See(access); });

    host::WavWriter wav;
    std::string error;
    if (!options.wav.empty() && !wav.Open(options.wav, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    pc::AudioOutput& output = machine.gusOutput();
    std::vector<int16_t> samples(1 << 16);
    const auto drain = [&] {
        const size_t count = output.ring.Read(samples.data(), samples.size() & ~size_t{1});
        if (!options.wav.empty() && count > 0) {
            wav.Write(samples.data(), count, host::WavFormat{static_cast<uint32_t>(output.sampleRate + 0.5), 2, 16});
        }
    };
    machine.Run([&] {
        MusicCall(Function::Initialise, {.deviceCode = 0x01, .port = CardPort, .irq = CardIrq});
        MusicCall(Function::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
        output.ring.Discard();
        const pc::Time start = machine.now();
        watch.Start(start);
        MusicCall(Function::StartPlayback);
        const double limit = options.seconds > 0 ? options.seconds : LongestSong;
        while (static_cast<double>(machine.now() - start) / pc::Second < limit &&
               (options.seconds > 0 || music::Speed != 0)) {
            const pc::Time until = machine.now() + DrainInterval;
            while (machine.now() < until) machine.Idle(until - machine.now());
            drain();
        }
        watch.Stop();
        MusicCall(Function::StopPlayback);
    });
    if (!options.wav.empty() && !wav.Close(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!options.rows.empty()) {
        FILE* file = std::fopen(options.rows.c_str(), "w");
        if (!file) return 1;
        for (const LoggedRow& row : watch.rows()) {
            std::fprintf(file, "%.6f %d %d %d\n", static_cast<double>(row.time) / pc::Second, row.order, row.pattern, row.row);
        }
        std::fclose(file);
    }
    return 0;
}
