// trichrome-play's command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace play {

enum class Device { SoundBlaster, SoundBlasterPro, Gus };  // the order of the player's card table

struct PlayOptions {
    std::string module;
    Device device = Device::SoundBlaster;
    std::optional<double> seconds;  // without it: until the song comes round again
    std::string wavPath;
    std::string rowsPath;
};

struct ParsedCommandLine {
    std::optional<PlayOptions> options;  // none: print `message` and exit with `status`
    std::string message;
    int status = 0;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace play
