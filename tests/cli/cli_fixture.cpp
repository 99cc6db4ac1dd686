/*
 * Starts the program in a child process and turns how it ended into one number. A test gets its
 * own folder, each run in it writes its messages to the same file there, and the helpers read that
 * file and the pictures back for checking.
 */
#include "tests/cli/cli_fixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/host/png_read_back.h"

namespace cli_test {

Png ReadPng(const fs::path& path) {
    const host::ReadPng read = host::ReadBack(path);
    Png png;
    png.width = read.width;
    png.height = read.height;
    // Other depths of palette picture do not count as indexed here.
    png.indexed = read.colourType == PNG_COLOR_TYPE_PALETTE && read.bitDepth == 8;
    png.pixels = read.pixels;
    png.complete = read.complete;
    return png;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two, and empty text gives
// none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

pid_t StartTrichrome(const std::vector<std::string>& arguments, const fs::path& errors, const Launch& launch) {
    std::vector<std::string> argv{TRICHROME_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    // The pointers lead into the strings of argv, which must not change from here until the exec.
    for (auto& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const pid_t child = ::fork();
    // The parent leaves here, with -1 if the fork failed; everything below runs in the child
    // alone.
    if (child != 0) return child;
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    // The limit and the ignored signal both survive the exec, and being set in the child they
    // leave the test process as it was.
    if (launch.fileSizeLimit) {
        // Past the limit a write fails as on a full disk, instead of the signal.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const auto& [name, value] : launch.environment) {
        if (value) {
            ::setenv(name.c_str(), value, 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
}

int WaitFor(pid_t process) {
    int status = 0;
    if (::waitpid(process, &status, 0) != process) return -1;
    // A process killed by signal 11 gives -11, which no exit status can equal.
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void HeadlessRun::SetUp() {
    // The process id keeps test programs that run side by side apart, and the test's name does so
    // within one program.
    dir = fs::temp_directory_path() / ("trichrome-cli-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have left its folder behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
}

void HeadlessRun::TearDown() { fs::remove_all(dir); }

int HeadlessRun::Run(const std::vector<std::string>& arguments) {
    // The file is emptied at each start, so Errors() tells of the latest run only.
    return WaitFor(StartTrichrome(arguments, dir / "stderr.txt"));
}

// There is no quoting: an argument that is empty or contains spaces has to go through the overload
// that takes a vector.
std::vector<std::string> HeadlessRun::Split(const std::string& arguments) {
    std::vector<std::string> words;
    std::istringstream in(arguments);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace cli_test
