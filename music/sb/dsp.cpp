/*
 * Resets the Sound Blaster DSP and sends it commands through the ports at DevicePort, which must
 * be set before any call here. Commands and their arguments go out byte by byte through DspWrite,
 * whose wait is bounded so that a silent card cannot hang the player.
 */
#include "music/sb/dsp.h"

#include "music/driver_state.h"
#include "platform/sound_blaster.h"

namespace music {

namespace {

constexpr uint32_t StatusReadLimit = 65536;
constexpr uint8_t BusyOrWaiting = 0x80;
constexpr uint8_t ReadyByte = 0xAA;
constexpr int ReadyByteReads = 100;
constexpr int ResetPulseTurns = 100;

constexpr uint8_t SpeakerOn = 0xD1;
constexpr uint8_t SetTimeConstant = 0x40;

// The reset line must stay high for a few microseconds on the real card.
void HoldResetLine() {
    // Volatile keeps the compiler from removing a loop that does nothing else.
    volatile int turns = 0;
    while (turns < ResetPulseTurns) turns = turns + 1;
}

}  // namespace

void DspWrite(uint8_t value) {
    for (uint32_t reads = 0; reads < StatusReadLimit; ++reads) {
        // Bit 7 set means that the DSP cannot take a byte yet.
        if (!(platform::SbDspWriteStatus(DevicePort) & BusyOrWaiting)) break;
    }
    platform::SbDspWrite(DevicePort, value);
}

bool DspReset() {
    platform::SbDspReset(DevicePort, 1);
    HoldResetLine();
    platform::SbDspReset(DevicePort, 0);
    for (uint32_t reads = 0; reads < StatusReadLimit; ++reads) {
        if (!(platform::SbDspReadStatus(DevicePort) & BusyOrWaiting)) break;
    }
    // Other bytes may come before 0xAA, so up to 100 are read before the reset counts as failed.
    for (int reads = 0; reads < ReadyByteReads; ++reads) {
        if (platform::SbDspReadData(DevicePort) == ReadyByte) return true;
    }
    return false;
}

bool DspResetForPlayback(uint8_t timeConstant) {
    if (!DspReset()) return false;
    DspWrite(SpeakerOn);
    DspWrite(SetTimeConstant);
    // This is the argument of the command before it, so nothing may be written between the two.
    DspWrite(timeConstant);
    return true;
}

void DspAcknowledge() { platform::SbDspReadStatus(DevicePort); }

void ProMixerWrite(uint8_t index, uint8_t value) { platform::SbMixerWrite(DevicePort, index, value); }

}  // namespace music
