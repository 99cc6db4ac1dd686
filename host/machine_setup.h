// The machine a run of the show plays on, as the options set it up.
#pragma once
#include "host/options.h"
#include "pc/machine.h"

namespace host {

// The program's image and the cards' jumpers; the clock is virtual for
// headless runs and real time otherwise.
pc::MachineConfig MachineConfigFor(const Options& options);

}  // namespace host
