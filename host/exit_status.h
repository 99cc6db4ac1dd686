// The exit statuses of trichrome and trichrome-play beside the program's
// own return code (0).
#pragma once

namespace host {

// An output file could not be opened or written in full.
constexpr int OutputFailedStatus = 1;
// A bad command line (with the usage), a module refused, or a headless run
// that would wait for ever.
constexpr int BadRunStatus = 2;
// No window can be opened.
constexpr int NoDisplayStatus = 3;
// 4, pc::Machine::NestingAbortStatus: interrupt handlers nested deeper than
// a real PC's stack holds, which the machine ends the run for.
// A run ended by a signal: 128 + its number, as a shell reports it.
constexpr int SignalStatus(int signal) { return 128 + signal; }

}  // namespace host
