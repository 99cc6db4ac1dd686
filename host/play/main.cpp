// trichrome-play FILE.s3m: any S3M module through trichrome's music system
// on the emulated PC.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "host/play/module_check.h"
#include "host/play/play_options.h"
#include "host/play/play_session.h"
#include "host/play/row_log_file.h"
#include "host/wav_writer.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const play::ParsedCommandLine parsed = play::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        (parsed.status == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.status;
    }
    const play::PlayOptions& options = *parsed.options;
    std::vector<uint8_t> module;
    if (!ReadFile(options.module, module)) {
        std::cerr << options.module << ": cannot be read\n";
        return 2;
    }
    if (const auto problem = play::ModuleProblem(module)) {
        std::cerr << options.module << ": " << *problem << '\n';
        return 2;
    }

    host::WavWriter wav;
    std::string error;
    if (!options.wavPath.empty() && !wav.Open(options.wavPath, error)) {
        std::cerr << error << '\n';
        return 1;
    }
    const play::PlayResult result =
        play::PlayModule(module, options, [&](const int16_t* samples, size_t count, const play::SoundFormat& format) {
            if (options.wavPath.empty()) return;
            wav.Write(samples, count,
                      host::WavFormat{static_cast<uint32_t>(format.sampleRate + 0.5), format.channels, format.bits});
        });
    if (!options.wavPath.empty() && !wav.Close(error)) {
        std::cerr << error << '\n';
        return 1;
    }
    if (!options.rowsPath.empty() && !play::WriteRowLog(options.rowsPath, result, error)) {
        std::cerr << error << '\n';
        return 1;
    }
    if (!result.error.empty()) {
        std::cerr << options.module << ": " << result.error << '\n';
        return 1;
    }
    return 0;
}
