// What each kind of bus access costs in emulated time. Computation between
// accesses is free, so these costs alone decide how long a frame takes.
#pragma once
#include "pc/clock.h"

namespace pc {

struct BusProfile {
    Time portAccess = 1 * Microsecond;     // an ISA I/O cycle
    Time videoWrite8 = 300 * Nanosecond;   // byte write to the VGA window
    Time videoWrite32 = 800 * Nanosecond;  // doubleword write, split on the card's bus
    Time videoRead8 = 400 * Nanosecond;
    Time interruptFlag = 50 * Nanosecond;  // cli, sti
    Time serviceCall = 20 * Microsecond;   // a DOS or BIOS call
};

}  // namespace pc
