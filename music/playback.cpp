#include "music/playback.h"

#include "music/driver_state.h"
#include "music/gus/gus_output.h"
#include "music/hardware_voices.h"
#include "music/sb/sb_output.h"
#include "music/sequencer.h"
#include "platform/pic.h"

namespace music {

namespace {

constexpr uint8_t StereoBit = 0x80;
constexpr uint8_t DeviceKindBits = 0x3F;
constexpr uint8_t AllIrqsUnmasked = 0x00;

// A Sound Blaster can only play once its set-up had its memory.
bool OutputPossible() { return !SoundBlasterFamily() || SbBuffersReady(); }

}  // namespace

bool InitialiseDevice(uint8_t deviceCode, uint16_t port, uint8_t irq, uint8_t rateIndex) {
    StereoOutput = (deviceCode & StereoBit) != 0;
    DeviceKind = deviceCode & DeviceKindBits;
    DevicePort = port;
    DeviceIrq = irq;
    RateIndex = rateIndex;
    // Bit 6 (16-bit sums) is the only way this mixer works, so it is not kept.
    RemoveHardwareVoices();  // until the GUS installs its own
    switch (DeviceKind) {
        case SoundBlasterKind:
        case SoundBlasterProKind: return SbInitialise();
        case GusKind: return GusInitialise();
        default: return true;
    }
}

void StartPlayback() {
    if (!OutputPossible()) return;
    platform::PicMasterWriteMask(AllIrqsUnmasked);
    if (PlaybackStarted) return;
    PlaybackStarted = true;
    StartSequencer();
    switch (DeviceKind) {
        case SoundBlasterKind:
        case SoundBlasterProKind: SbStartOutput(); break;
        case GusKind: GusStartOutput(); break;
        default: break;
    }
}

void StopPlayback() {
    if (TimerCallback.TimerCallbackInstalled) RestoreInterruptHandler(TimerCallback.slot);
    if (!PlaybackStarted) return;
    PlaybackStarted = false;
    RestoreInterruptHandler(DeviceVectorSlot);
    MasterEndOfInterrupt();
    switch (DeviceKind) {
        case SoundBlasterKind:
        case SoundBlasterProKind: SbStopOutput(); break;
        case GusKind: GusStopOutput(); break;
        default: break;
    }
}

void PollDevice() {
    if (SoundBlasterFamily()) SbFill();
}

void SetAmplification(uint8_t amplification) {
    Amplification = amplification;
    if (SoundBlasterFamily()) SbBuildTables();
}

}  // namespace music
