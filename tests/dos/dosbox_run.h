// Running the real-mode programs in DOSBox from a test, and the host
// program beside them for the reference.
#pragma once
#include <string>
#include <vector>

namespace dos_test {

struct DosboxResult {
    int status = -1;         // of dos/dosbox-run.sh (124: stopped by its timeout)
    std::string work;        // the run's folder: c/, captures/
    std::string returnCode;  // RC.TXT: "rc 0", "rc 1", "rc 2+", or empty when the program never ended
    std::string after;       // AFTER.TXT: "mode 03 key 78"
    std::string output;      // OUT.TXT: what the program printed
};

// dos/dosbox-run.sh --headless with `options` (shell words), in a fresh
// folder named after `name` in the test's temporary folder.
DosboxResult RunDosbox(const std::string& name, const std::string& options);

// The same through tests/dos/dosbox-session.sh: on an X server of its own,
// with DOSBox's sound capture running from the start and screenshots at
// `shots` (whole seconds after its start, separated by blanks).
DosboxResult RecordDosbox(const std::string& name, const std::string& options, const std::string& shots);

// The files DOSBox captured, of one extension (".wav", ".png"), in order.
std::vector<std::string> Captures(const DosboxResult& run, const std::string& extension);

// build/host/trichrome --headless with `options`, in `folder`; its status.
int RunHostShow(const std::string& folder, const std::string& options);

// A fresh folder for one run, in this build's own tree: the same tests of
// another build, run at the same time, have folders of their own.
std::string TestFolder(const std::string& name);
std::string ReadFile(const std::string& path);

}  // namespace dos_test
