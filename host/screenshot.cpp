#include "host/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

// The file at `from` also at `to`, unless a file is there: 0, EEXIST or
// another errno. A hard link where the file system has them, else a copy
// into a file created only if there was none.
int PlaceWithoutReplacing(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return 0;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out < 0) return errno;
    std::error_code ec;
    const bool copied = fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    ::close(out);
    if (copied) return 0;
    ::unlink(to.c_str());
    return ec.value() ? ec.value() : EIO;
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
    bool placed = false;
    int failure = written ? 0 : savedErrno;
    // A name taken meanwhile, by another program or another run, moves both
    // files on to the next number.
    for (int number = HighestNumber(folder) + 1; written && !placed && failure == 0; ++number) {
        const std::string indexedName = (fs::path(folder) / NameOf(number, "")).string();
        const std::string mixedName = (fs::path(folder) / NameOf(number, "-mixed")).string();
        const int first = graphics ? PlaceWithoutReplacing(indexed, indexedName) : 0;
        const int second = first == 0 ? PlaceWithoutReplacing(mixed, mixedName) : first;
        if (first == 0 && second != 0 && graphics) ::unlink(indexedName.c_str());
        if (second == 0) {
            saved.indexedPath = graphics ? indexedName : "";
            saved.mixedPath = mixedName;
            placed = true;
        } else if (second != EEXIST) {
            failure = second;
        }
    }
    if (!placed) error = "cannot save a screenshot in " + folder + ": " + std::strerror(failure ? failure : EIO);
    for (const std::string& temporary : {indexed, mixed}) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
    }
    return placed;
}

}  // namespace host
