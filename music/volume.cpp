/*
 * Limits volumes and passes a channel's volume on to a hardware voice, if one is installed.
 */
#include "music/volume.h"

#include "music/channel_state.h"
#include "music/hardware_voices.h"

namespace music {

uint8_t LimitedVolume(int volume) {
    if (volume < 0) return 0;
    if (volume > MaxVolume) return MaxVolume;
    return static_cast<uint8_t>(volume);
}

void ApplyVolume(int channel) {
    if (!HardwareVoicesInstalled()) return;
    const VoiceOperations& voices = HardwareVoices();
    // Volume indexes VolumeLevels directly, so it must already be within range.
    voices.SetVolume(static_cast<uint8_t>(channel), (*voices.VolumeLevels)[ChannelState.Volume[channel]]);
}

}  // namespace music
