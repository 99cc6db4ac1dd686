/*
 * Compares two output paths first as existing files, then as resolved names.
 */
#include "host/same_file.h"

#include <filesystem>
#include <system_error>

namespace host {

namespace {

namespace fs = std::filesystem;

bool SharedFileAllowed(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A path that does not exist yet is not shared, so it still gets compared.
    return !ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

fs::path Resolved(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    // The weak form accepts a path whose last parts do not exist yet.
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute : resolved).lexically_normal();
}

}  // namespace

bool SameOutputFile(const std::string& a, const std::string& b) {
    if (SharedFileAllowed(a) || SharedFileAllowed(b)) return false;
    std::error_code ec;
    // This catches hard links, whose resolved names differ.
    if (fs::equivalent(a, b, ec) && !ec) return true;
    return Resolved(a) == Resolved(b);
}

}  // namespace host
