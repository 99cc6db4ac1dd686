/*
 * Writes under a hidden temporary name, then renames over the target. A non-empty temporary_ means
 * a file is still to be removed, which the destructor does unless Commit succeeded.
 */
#include "host/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host {

namespace {

// Unique among this process's files; the process id sets it apart from
// other processes writing into the same folder.
std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path p(path);
    const std::string name =
        "." + p.filename().string() + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".part";
    // The same folder as the target keeps the rename within one directory.
    return (p.parent_path() / name).string();
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplacingFile::Fail(const char* what) { error_ = std::string(what) + " " + path_ + ": " + std::strerror(errno); }

FILE* ReplacingFile::Open() {
    temporary_ = TemporaryName(path_);
    // O_EXCL makes a leftover file of that name an error instead of writing into it.
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail("cannot write");
        // Nothing was created, so the destructor must have nothing to unlink.
        temporary_.clear();
        return nullptr;
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        Fail("cannot write");
        ::close(fd);
    }
    return file_;
}

bool ReplacingFile::Commit() {
    if (!file_) return false;
    // Flushing here brings out buffered write errors before the rename can replace the old file.
    const bool written = !std::ferror(file_) && std::fflush(file_) == 0;
    if (!written) Fail("cannot write");
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (written && !closed) Fail("cannot write");
    if (!written || !closed) return false;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        Fail("cannot rename a finished file to");
        return false;
    }
    // The name is gone after the rename; clearing it keeps the destructor from unlinking it.
    temporary_.clear();
    return true;
}

}  // namespace host
