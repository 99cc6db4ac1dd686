// TRICHROM.EXE's entry, called by dos/start.asm. For measurements from
// outside: with /FRAMES on the command line the program says after its end
// how many frames it drew in how many display frames; with /PROFILE it
// samples where its time goes (dos/profiler.h).
#include <cstdint>

#include "display/frame_timer.h"
#include "display/video_mode.h"
#include "dos/command_line.h"
#include "dos/dos_call.h"
#include "dos/port_io.h"
#include "dos/profiler.h"
#include "dos/program_exit.h"
#include "dos/text_output.h"
#include "music/player_state.h"
#include "show/program_main.h"

namespace {

constexpr uint32_t DisplayMilliHertz = 70086;  // 449 lines of 800 dots at 25.175 MHz

void PrintFrameSummary(uint8_t) {
    const uint32_t drawn = display::PresentedFrames;
    const uint32_t shown = display::FrameCounter;
    const uint32_t tenthsPerSecond =
        shown == 0 ? 0 : static_cast<uint32_t>(uint64_t{drawn} * DisplayMilliHertz / 100 / shown);
    dos::Print("trichrome: ");
    dos::PrintNumber(drawn);
    dos::Print(" frames drawn in ");
    dos::PrintNumber(shown);
    dos::Print(" display frames (");
    dos::PrintNumber(tenthsPerSecond / 10);
    dos::Print(".");
    dos::PrintNumber(tenthsPerSecond % 10);
    dos::Print(" per second), ");
    dos::PrintNumber(music::RowCounter);
    dos::Print(" rows\r\n");
}

bool frameSummary, profiling;

void AfterShow(uint8_t returnCode) {
    if (profiling) dos::StopProfiler();
    if (frameSummary) PrintFrameSummary(returnCode);
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    dos::LinearZero = reinterpret_cast<volatile uint8_t*>(uintptr_t{0} - uint32_t{dos::ProgramSegment()} * 16);
    frameSummary = dos::CommandLineHas("/FRAMES");
    if (dos::CommandLineHas("/PROFILE")) {
        profiling = dos::StartProfiler();
        if (!profiling) dos::Print("trichrome: no memory for the profile\r\n");
    }
    dos::BeforeExit = AfterShow;
    show::ProgramMain();
}
