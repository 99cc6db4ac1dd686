// trichrome-play FILE.s3m: any S3M module through trichrome's music system
// on the emulated PC.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/play/module_check.h"
#include "host/play/play_options.h"
#include "host/play/play_session.h"
#include "host/exit_status.h"
#include "host/play/row_log_file.h"
#include "host/wav_writer.h"

namespace {

// Only a regular file, and no more of it than one byte past the largest
// module: a directory cannot be read as one, and a device may never end.
// Nothing when the module was read, else the line that refuses it.
std::optional<std::string> ReadModule(const std::string& path, std::vector<uint8_t>& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return "cannot be read";
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return "cannot be read";
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot be read";
    // Room for what the file says it holds and a byte more, which shows a
    // file that has grown since; then more, up to the byte past the limit.
    bytes.resize(static_cast<size_t>(std::min<uintmax_t>(size, play::LargestModuleBytes) + 1));
    size_t got = 0;
    for (;;) {
        file.read(reinterpret_cast<char*>(bytes.data() + got), static_cast<std::streamsize>(bytes.size() - got));
        got += static_cast<size_t>(file.gcount());
        if (got < bytes.size() || bytes.size() > play::LargestModuleBytes) break;
        bytes.resize(std::min(2 * bytes.size(), play::LargestModuleBytes + 1));
    }
    if (file.bad()) return "cannot be read";
    bytes.resize(got);
    if (bytes.size() > play::LargestModuleBytes) {
        return std::to_string(std::max<uintmax_t>(size, bytes.size())) + " bytes: larger than the " +
               std::to_string(play::LargestModuleBytes) + " that conventional memory has room for";
    }
    return std::nullopt;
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
    if (const auto refusal = ReadModule(options.module, module)) {
        std::cerr << options.module << ": " << *refusal << '\n';
        return host::BadRunStatus;
    }
    if (const auto problem = play::ModuleProblem(module)) {
        std::cerr << options.module << ": " << *problem << '\n';
        return host::BadRunStatus;
    }

    host::WavWriter wav;
    std::string error;
    if (!options.wavPath.empty() && !wav.Open(options.wavPath, error)) {
        std::cerr << error << '\n';
        return host::OutputFailedStatus;
    }
    const play::PlayResult result =
        play::PlayModule(module, options, [&](const int16_t* samples, size_t count, const play::SoundFormat& format) {
            if (options.wavPath.empty()) return;
            wav.Write(samples, count,
                      host::WavFormat{static_cast<uint32_t>(format.sampleRate + 0.5), format.channels, format.bits});
        });
    if (!options.wavPath.empty() && !wav.Close(error)) {
        std::cerr << error << '\n';
        return host::OutputFailedStatus;
    }
    if (!options.rowsPath.empty() && !play::WriteRowLog(options.rowsPath, result, error)) {
        std::cerr << error << '\n';
        return host::OutputFailedStatus;
    }
    if (!result.error.empty()) {
        std::cerr << options.module << ": " << result.error << '\n';
        return result.errorStatus;  // the run itself failed
    }
    return 0;
}
