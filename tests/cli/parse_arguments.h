// ParseOptions on a list of arguments, as a shell would pass them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"

namespace host {

inline std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("trichrome")};
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace host
