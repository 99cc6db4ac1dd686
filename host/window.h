// The show in an SDL window at 4:3: the machine runs in real time on the
// window's thread, which shows its screen in the view chosen (F11 switches),
// saves screenshots (F12, Ctrl+F5) and hands the machine the other keys.
#pragma once
#include <string>

#include "host/exit_status.h"
#include "host/session.h"
#include "host/window_clock.h"
#include "pc/machine.h"

namespace host {

// Returns the program's exit status. Without a display it returns
// NoDisplayStatus with the reason in `error`, so that the caller can say
// so (and a script fall back to a headless run). `machine` keeps real time
// through `clock`, which the window sets waiting for its events.
int RunWindow(Session& session, pc::Machine& machine, WindowClock& clock, const Options& options, std::string& error);

}  // namespace host
