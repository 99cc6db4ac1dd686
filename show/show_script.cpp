#include "show/show_script.h"

#include "display/palette_fader.h"
#include "platform/program_data.h"
#include "show/frame_loop.h"

namespace show {

PROGRAM_STATE volatile int16_t CurrentEvent = -1;

// The opening of the show: the floor fades in and runs until the last row.
void RunShowScript() {
    CurrentEvent = 0;
    display::FadeStep = 16;
    WaitRow(2162);
}

}  // namespace show
