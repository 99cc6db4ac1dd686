/*
 * Runs the DOS programs and the host program through shell commands and collects what they leave
 * on disk. RunDosbox and RecordDosbox differ only in the script they hand to Run, which empties
 * the work folder, waits for the script and then reads its result files. Paths go into the
 * commands in single quotes, so they must contain none, while options stay bare for the shell to
 * split.
 */
#include "tests/dos/dosbox_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dos_test {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs for exact comparison; a file that can't be opened reads as empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

std::string FirstLine(const std::string& path) {
    std::string line = ReadFile(path);
    line = line.substr(0, line.find_first_of("\r\n"));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    // A shell ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string TestFolder(const std::string& name) {
    const fs::path folder = fs::path(TRICHROME_DOS_TEST_RUNS) / name;
    // Results of an earlier run under this name would otherwise pass for new ones.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

namespace {

DosboxResult Run(const std::string& name, std::string command, const std::string& options) {
    DosboxResult run;
    run.work = TestFolder(name);
    command += " --programs '" TRICHROME_DOS_BUILD "' --work '" + run.work + "' " + options;
    // The folder must exist by now, because the shell opens run.log before it starts the script.
    run.status = Shell(command + " > '" + run.work + "/run.log' 2>&1");
    run.returnCode = FirstLine(run.work + "/c/RC.TXT");
    run.after = FirstLine(run.work + "/c/AFTER.TXT");
    run.output = ReadFile(run.work + "/c/OUT.TXT");
    return run;
}

}  // namespace

DosboxResult RunDosbox(const std::string& name, const std::string& options) {
    return Run(name, TRICHROME_SOURCE_DIR "/dos/dosbox-run.sh --headless", options);
}

DosboxResult RecordDosbox(const std::string& name, const std::string& options, const std::string& shots) {
    return Run(name, TRICHROME_SOURCE_DIR "/tests/dos/dosbox-session.sh --shots '" + shots + "'", options);
}

std::vector<std::string> Captures(const DosboxResult& run, const std::string& extension) {
    std::vector<std::string> files;
    const fs::path folder = fs::path(run.work) / "captures";
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == extension) files.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting by name lets callers pair the nth screenshot with
    // the nth shot time.
    std::sort(files.begin(), files.end());
    return files;
}

int RunHostShow(const std::string& folder, const std::string& options) {
    // Changing folder first makes relative paths in the options, such as host.wav, land there.
    return Shell("cd '" + folder + "' && '" TRICHROME_EXECUTABLE "' --headless " + options + " > host.log 2>&1");
}

}  // namespace dos_test
