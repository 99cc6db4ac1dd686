// SIGINT and SIGTERM during a headless run: the handler only notes them;
// the session ends the run at its next display frame, as a key would, so
// that every file it writes is closed whole.
#pragma once

namespace host {

struct StopSignal {
    int number = 0;  // the first that came; 0 for none
    int count = 0;   // how many have come
};

void CatchStopSignals();
StopSignal CaughtStopSignal();

}  // namespace host
