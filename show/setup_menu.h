// The setup menu: before the show, three questions in DOS text mode, one
// digit key each, for the sound device, its port and its IRQ.
#pragma once
#include <cstdint>

namespace show {

// Waits for a digit 1 to 6 and returns it, leaving it on screen under the
// cursor; ignores every other key. Esc or Ctrl-C end the program at once
// with return code 0.
uint8_t ReadMenuKey();

// Sets DeviceCode and, unless no sound is chosen, DevicePort and DeviceIrq.
// Does not return when Esc or Ctrl-C is pressed.
void SetupMenu();

}  // namespace show
