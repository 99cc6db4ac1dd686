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

// What the functions of MusicCall ask of an output driver.
struct OutputDriver {
    bool (*initialise)();  // true on failure
    bool (*outputPossible)();
    void (*startOutput)();
    void (*stopOutput)();
    void (*poll)();
    void (*amplificationChanged)();
};

bool NoDevice() { return true; }  // initialise fails
bool AlwaysPossible() { return true; }
void Nothing() {}

// A Sound Blaster can only play once its set-up had its memory.
constexpr OutputDriver SoundBlasterDriver{SbInitialise, SbBuffersReady, SbStartOutput,
                                          SbStopOutput, SbFill,         SbBuildTables};
constexpr OutputDriver GusDriver{GusInitialise, AlwaysPossible, GusStartOutput, GusStopOutput, Nothing, Nothing};
// A kind without a driver fails to initialise and plays nothing.
constexpr OutputDriver NoDriver{NoDevice, AlwaysPossible, Nothing, Nothing, Nothing, Nothing};

struct KindDriver {
    uint8_t kind;
    const OutputDriver* driver;
};

// The one place that says which driver plays each DeviceKind.
constexpr KindDriver Drivers[] = {
    {SoundBlasterKind, &SoundBlasterDriver},
    {SoundBlasterProKind, &SoundBlasterDriver},
    {GusKind, &GusDriver},
};

const OutputDriver& Driver() {
    for (const KindDriver& entry : Drivers) {
        if (entry.kind == DeviceKind) return *entry.driver;
    }
    return NoDriver;
}

}  // namespace

bool InitialiseDevice(uint8_t deviceCode, uint16_t port, uint8_t irq, uint8_t rateIndex) {
    StereoOutput = (deviceCode & StereoBit) != 0;
    DeviceKind = deviceCode & DeviceKindBits;
    DevicePort = port;
    DeviceIrq = irq;
    RateIndex = rateIndex;
    // Bit 6 (16-bit sums) is the only way this mixer works, so it is not kept.
    RemoveHardwareVoices();  // until the GUS installs its own
    return Driver().initialise();
}

void StartPlayback() {
    if (!Driver().outputPossible()) return;
    platform::PicMasterWriteMask(AllIrqsUnmasked);
    if (PlaybackStarted) return;
    PlaybackStarted = true;
    StartSequencer();
    Driver().startOutput();
}

void StopPlayback() {
    if (TimerCallback.TimerCallbackInstalled) RestoreInterruptHandler(TimerCallback.slot);
    if (!PlaybackStarted) return;
    PlaybackStarted = false;
    RestoreInterruptHandler(DeviceVectorSlot);
    MasterEndOfInterrupt();
    Driver().stopOutput();
}

void PollDevice() { Driver().poll(); }

void SetAmplification(uint8_t amplification) {
    Amplification = amplification;
    Driver().amplificationChanged();
}

}  // namespace music
