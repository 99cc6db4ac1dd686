#include "music/channel_state.h"
#include "music/effects/channel_effects.h"
#include "music/hardware_voices.h"
#include "music/volume.h"

namespace music {

namespace {

constexpr uint16_t NoteCutLevel = 0x4E20;

// Counts SC or SD down in EffectParam; true on the tick where it is due.
bool CountdownDue(int channel) {
    const uint8_t param = ChannelState.EffectParam[channel];
    const int ticks = param & 0x0F;
    if (ticks <= 1) {
        ChannelState.Effect[channel] = 0;
        return true;
    }
    ChannelState.EffectParam[channel] = static_cast<uint8_t>((param & 0xF0) + ticks - 1);
    return false;
}

}  // namespace

void NoteCutTick(int channel) {
    if (!CountdownDue(channel)) return;
    ChannelState.Playing[channel] = 0;
    if (HardwareVoicesInstalled()) HardwareVoices().SetVolume(static_cast<uint8_t>(channel), NoteCutLevel);
}

void NoteDelayTickZero(int channel) {
    // The cell has already set the note's period, sample, position and
    // volume; only its start is held back.
    ChannelState.Playing[channel] = 0;
    ChannelState.VoiceFlags[channel] &= ~(RestartVoice | VolumeChanged | StopVoice);
}

void NoteDelayTick(int channel) {
    if (!CountdownDue(channel)) return;
    ChannelState.Playing[channel] = 1;
    if (HardwareVoicesInstalled()) {
        const VoiceOperations& voices = HardwareVoices();
        const auto voice = static_cast<uint8_t>(channel);
        voices.StopVoice(voice);
        voices.SetFrequency(voice, ChannelState.Period[channel]);
        voices.StartVoice(voice, ChannelState.Instrument[channel]);
        ApplyVolume(channel);
    }
}

}  // namespace music
