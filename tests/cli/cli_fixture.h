// The trichrome program run as a user runs it: a process of its own, its
// exit status, what it printed on stderr and the files it left.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli_test {

namespace fs = std::filesystem;

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool indexed = false;
    bool complete = false;  // read to its end without an error
};
Png ReadPng(const fs::path& path);

std::string ReadFile(const fs::path& path);
std::vector<std::string> Lines(const std::string& text);

// How a process is started beyond its arguments.
struct Launch {
    // The largest file it may write, as a disk that fills up there.
    std::optional<uint64_t> fileSizeLimit;
    // Variables set (or, with nullptr, removed) in its environment.
    std::vector<std::pair<std::string, const char*>> environment;
};

// A trichrome process with `arguments`, its stderr into `errors`.
pid_t StartTrichrome(const std::vector<std::string>& arguments, const fs::path& errors, const Launch& launch = {});
// Its exit status; minus the signal that killed it, if one did.
int WaitFor(pid_t process);

// Each test in a folder of its own, removed afterwards.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs trichrome with the arguments (split at spaces) and returns its status.
    int Run(const std::string& arguments) { return Run(Split(arguments)); }
    int Run(const std::vector<std::string>& arguments);
    std::string Errors() const { return ReadFile(dir / "stderr.txt"); }
    static std::vector<std::string> Split(const std::string& arguments);

    fs::path dir;
};

}  // namespace cli_test
