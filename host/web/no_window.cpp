// The command line in node has no display: the window's entry says so with
// the status of a machine without one.
#include "host/window.h"

namespace host {

int RunWindow(Session&, pc::Machine&, WindowClock&, const Options&, std::string& error) {
    error = "this build has no window (use --headless)";
    return NoDisplayStatus;
}

}  // namespace host
