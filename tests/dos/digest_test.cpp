// DIGEST.EXE in DOSBox against the same code on the host: a 16-bit build's
// addressing above 64 KiB, its integer widths and its runtime's division
// all show in these digests.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "assets/module/show_module.h"
#include "pc/machine.h"
#include "tests/dos/dosbox_run.h"
#include "tests/dos/pipeline_digests.h"

namespace dos_test {
namespace {

std::vector<std::string> hostLines;

std::vector<std::string> HostDigests() {
    pc::MachineConfig config;
    config.moduleImage.assign(assets::ShowModule, assets::ShowModule + assets::ShowModuleSize);
    pc::Machine machine(config);
    hostLines.clear();
    machine.Run([] { RunPipelineDigests([](const char* line) { hostLines.emplace_back(line); }); });
    return hostLines;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(DosDigests, TheRealModeBuildComputesWhatTheHostBuildComputes) {
    const std::vector<std::string> host = HostDigests();
    ASSERT_GT(host.size(), 300u);
    const DosboxResult run = RunDosbox("digests", "--program DIGEST.EXE --timeout 180");
    ASSERT_EQ(run.returnCode, "rc 0") << ReadFile(run.work + "/run.log");
    const std::vector<std::string> dos = Lines(ReadFile(run.work + "/c/DIGESTS.TXT"));
    ASSERT_EQ(dos.size(), host.size());
    for (size_t i = 0; i < host.size(); ++i) ASSERT_EQ(dos[i], host[i]) << "line " << i + 1;
}

}  // namespace
}  // namespace dos_test
