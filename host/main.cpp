// trichrome: plays the show on the emulated PC, in a window or headless.
#include <cstdio>
#include <string>

#include "host/exit_status.h"
#include "host/machine_setup.h"
#include "host/options.h"
#include "host/session.h"
#include "host/stop_signals.h"
#include "host/video_file.h"
#include "host/window.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = host::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "trichrome: %s\n%s", error.c_str(), host::UsageText().c_str());
        return host::BadRunStatus;
    }
    if (options->help) {
        std::printf("%s\n%s", host::UsageText().c_str(), host::HelpText().c_str());
        return 0;
    }
    // A video this machine cannot make is a bad command line: found before anything runs.
    if (!options->videoFile.empty() && !host::CanMakeVideo(options->videoFile, error)) {
        std::fprintf(stderr, "trichrome: %s\n", error.c_str());
        return host::BadRunStatus;
    }
    // In the window the machine waits for real time through the window's clock.
    host::WindowClock windowClock;
    pc::MachineConfig config = host::MachineConfigFor(*options);
    if (!options->headless) config.hostClock = &windowClock;
    pc::Machine machine(config);
    host::Session session(*options, machine);
    if (!session.Open(error)) {
        std::fprintf(stderr, "trichrome: %s\n", error.c_str());
        return host::OutputFailedStatus;
    }
    if (options->headless) {
        // In the window SDL turns these into the window's close.
        host::CatchStopSignals();
        session.SetStopSource(host::CaughtStopSignal);
        return session.Run();
    }
    const int status = host::RunWindow(session, machine, windowClock, *options, error);
    if (status == host::NoDisplayStatus) std::fprintf(stderr, "trichrome: no window: %s\n", error.c_str());
    return status;
}
