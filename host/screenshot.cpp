#include "host/screenshot.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/frame_files.h"

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr char Prefix[] = "screenshot-";

std::string NameOf(int number, const char* suffix) {
    char name[48];
    std::snprintf(name, sizeof name, "%s%04d%s.png", Prefix, number, suffix);
    return name;
}

// The highest NNNN of any screenshot-NNNN... in the folder.
int HighestNumber(const fs::path& folder) {
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(Prefix, 0) != 0) continue;
        const char* digits = name.c_str() + sizeof Prefix - 1;
        char* after = nullptr;
        const long n = std::strtol(digits, &after, 10);
        if (after != digits && std::isdigit(static_cast<unsigned char>(*digits)) && n < 1000000000) {
            highest = std::max(highest, static_cast<int>(n));
        }
    }
    return highest;
}

// A new, empty file with a name of its own in the folder.
bool MakeTemporary(const fs::path& folder, std::string& path) {
    std::string pattern = (folder / ".screenshot-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    ::close(fd);
    path = pattern;
    return true;
}

}  // namespace

bool SaveScreenshot(const std::string& folder, const pc::DisplayFrame& frame, Screenshot& saved, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string indexed, mixed;
    const bool graphics = !frame.textMode;
    const bool written = (!graphics || (MakeTemporary(folder, indexed) && WriteIndexedFramePng(indexed, frame))) &&
                         MakeTemporary(folder, mixed) && WriteMixedFramePng(mixed, frame);
    const int savedErrno = errno;
    bool linked = false;
    if (written) {
        // link() never replaces a file: a name taken meanwhile, by another
        // program or another run, moves both files on to the next number.
        for (int number = HighestNumber(folder) + 1; !linked; ++number) {
            const std::string indexedName = (fs::path(folder) / NameOf(number, "")).string();
            const std::string mixedName = (fs::path(folder) / NameOf(number, "-mixed")).string();
            if (graphics && ::link(indexed.c_str(), indexedName.c_str()) != 0) {
                if (errno == EEXIST) continue;
                break;
            }
            if (::link(mixed.c_str(), mixedName.c_str()) != 0) {
                const bool taken = errno == EEXIST;
                if (graphics) ::unlink(indexedName.c_str());
                if (taken) continue;
                break;
            }
            saved.indexedPath = graphics ? indexedName : "";
            saved.mixedPath = mixedName;
            linked = true;
        }
    }
    if (!linked) error = "cannot save a screenshot in " + folder + ": " + std::strerror(written ? errno : savedErrno);
    for (const std::string& temporary : {indexed, mixed}) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
    }
    return linked;
}

}  // namespace host
