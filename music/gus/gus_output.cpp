/*
 * Connects the UltraSound driver to the music interface: initialising resets the card and installs
 * its table of voice operations, starting takes the interrupt and sets the timer, and stopping
 * silences both timer and voices.
 */
#include "music/gus/gus_output.h"

#include "music/gus/gus_driver.h"
#include "music/hardware_voices.h"
#include "music/player_state.h"

namespace music {

namespace {

constexpr uint16_t SetUpTicksPerSecond = 50;

constexpr VoiceOperations GusVoices{
    .ApplyRow = GusApplyRow,
    .SetTimer = GusSetTimer,
    .SetFrequency = GusSetFrequency,
    .SetVolume = GusSetVolume,
    .StartVoice = GusStartVoice,
    .StopVoice = GusStopVoice,
    .Upload = GusUpload,
    .SetPan = GusSetPan,
    .VolumeLevels = &GusVolumeTable,
};

}  // namespace

bool GusInitialise() {
    GusReset();
    GusSetTimer(SetUpTicksPerSecond);  // leaves DeviceIrq unmasked
    GusTimerOff();
    GusReset();
    InstallHardwareVoices(GusVoices);
    return false;
}

void GusStartOutput() {
    // The handler goes in first, so that the timer's first interrupt finds it.
    GusInstallTimerInterrupt();
    GusSetTimer(TicksPerSecond);
}

void GusStopOutput() {
    GusTimerOff();
    GusReset();
}

}  // namespace music
