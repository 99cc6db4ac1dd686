/*
 * Dispatches a function number to the device, playback, module and timer routines. True means
 * failure and can come from InitialiseDevice, LoadModule or the disabled check; the other
 * functions end in false.
 */
#include "music/music_call.h"

#include "music/module/module_loader.h"
#include "music/module/order_list.h"
#include "music/playback.h"
#include "music/timer_callback.h"
#include "platform/program_data.h"

namespace music {

PROGRAM_STATE bool MusicDisabled;

bool MusicCall(uint8_t function, const MusicArguments& arguments) {
    if (MusicDisabled) return true;
    // Reached by every call that gets past the check, even with a number that does nothing, so a
    // caller that had interrupts off gets them back on.
    platform::EnableInterrupts();
    switch (function) {
        case MusicFunction::Initialise:
            return InitialiseDevice(arguments.deviceCode, arguments.port, arguments.irq, arguments.rateIndex);
        case MusicFunction::StartPlayback: StartPlayback(); break;
        case MusicFunction::StopPlayback: StopPlayback(); break;
        case MusicFunction::Poll: PollDevice(); break;
        case MusicFunction::LoadModule: return LoadModule(arguments.moduleSegment);
        case MusicFunction::SetOrderPosition: SetOrder(arguments.order); break;
        case MusicFunction::InstallTimerCallback: InstallTimerCallback(arguments.callback, arguments.rate); break;
        case MusicFunction::SetAmplification: SetAmplification(arguments.amplification); break;
        default: break;  // 0, 5, 6 and numbers above 10 do nothing
    }
    return false;
}

}  // namespace music
