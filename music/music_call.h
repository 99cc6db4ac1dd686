// The music system's one entry point. A function number selects the
// operation; the arguments that it reads depend on the function.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

namespace music {

namespace MusicFunction {
constexpr uint8_t Initialise = 1;
constexpr uint8_t StartPlayback = 2;
constexpr uint8_t StopPlayback = 3;
constexpr uint8_t Poll = 4;
constexpr uint8_t LoadModule = 7;
constexpr uint8_t SetOrderPosition = 8;
constexpr uint8_t InstallTimerCallback = 9;
constexpr uint8_t SetAmplification = 10;
}  // namespace MusicFunction

// Device codes for Initialise: bit 7 stereo, bit 6 16-bit sums, bits 0..5
// the kind of card.
namespace MusicDevice {
constexpr uint8_t SoundBlaster = 0x40;
constexpr uint8_t SoundBlasterPro = 0xC2;
constexpr uint8_t GravisUltrasound = 0x01;
}  // namespace MusicDevice

struct MusicArguments {
    // Initialise.
    uint8_t deviceCode = 0;  // bit 7 stereo, bit 6 16-bit sums, bits 0..5 DeviceKind
    uint16_t port = 0;
    uint8_t irq = 0;
    uint8_t rateIndex = 0;
    // Load module: paragraph address of the S3M image.
    uint16_t moduleSegment = 0;
    // Set order position.
    uint8_t order = 0;
    // Install timer callback.
    platform::InterruptHandler callback = nullptr;
    uint16_t rate = 0;  // Hz
    // Set amplification.
    uint8_t amplification = 0;
};

// Set by start-up when no sound device was chosen: every call then returns
// at once.
extern bool MusicDisabled;

// Runs function `function` to completion. Returns the failure indication of
// initialise and load (true on failure); false for every other function.
// While MusicDisabled it does nothing and returns true.
bool MusicCall(uint8_t function, const MusicArguments& arguments = {});

// For a host that follows the song from outside, as a row log does: called
// as the sequencer starts each row, before it reads the row's cells. The
// program never sets it, and each run starts without one.
using RowStartObserver = void (*)();
extern RowStartObserver RowStartHook;

}  // namespace music
