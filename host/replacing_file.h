// A file written under a temporary name beside its place and renamed into
// place once complete, so that a reader never sees it half written and two
// writers of one name each leave a whole file.
#pragma once
#include <cstdio>
#include <string>

namespace host {

class ReplacingFile {
public:
    explicit ReplacingFile(std::string path) : path_(std::move(path)) {}
    ~ReplacingFile();  // an uncommitted file is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The temporary file, open for writing; nullptr when it cannot be made.
    FILE* Open();
    // Closes the file and renames it into place; false when anything in its
    // writing failed.
    bool Commit();
    // Why Open or Commit failed.
    const std::string& error() const { return error_; }

private:
    void Fail(const char* what);

    std::string path_;
    std::string temporary_;
    FILE* file_ = nullptr;
    std::string error_;
};

}  // namespace host
