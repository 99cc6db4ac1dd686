// The voice operations of a driver that plays the channels on a card's own
// voices (the Gravis UltraSound). The driver installs them when the device
// is initialised; while none are installed the channels are mixed in
// software and the sequencer only keeps Step up to date.
#pragma once
#include <cstdint>

namespace music {

struct VoiceOperations {
    void (*ApplyRow)();  // after every row's cells
    void (*SetTimer)(uint16_t ticksPerSecond);
    void (*SetFrequency)(uint8_t voice, uint16_t period);
    void (*SetVolume)(uint8_t voice, uint16_t level);
    void (*StartVoice)(uint8_t voice, uint8_t instrument);  // from Position[voice]
    void (*StopVoice)(uint8_t voice);
    void (*Upload)();                            // all samples, at loading
    void (*SetPan)(uint8_t voice, uint8_t pan);  // 0 left .. 15 right
    const uint16_t (*VolumeLevels)[65];          // the card level of each Volume
};

// Every member must be set.
void InstallHardwareVoices(const VoiceOperations& operations);
void RemoveHardwareVoices();
bool HardwareVoicesInstalled();
const VoiceOperations& HardwareVoices();

}  // namespace music
