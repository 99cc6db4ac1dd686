/*
 * Sets where a channel's sample plays from, for O, and starts it again at intervals, for Q.
 * RetriggerTickZero loads a countdown from the low nibble; RetriggerTick counts it down, and at
 * zero reloads it, rewinds the sample and changes the volume by the high nibble.
 */
#include "music/channel_state.h"
#include "music/effects/channel_effects.h"
#include "music/hardware_voices.h"
#include "music/volume.h"

namespace music {

namespace {

// The volume after a retrigger with volume code `code` (Q's high nibble).
int RetriggerVolume(int volume, int code) {
    switch (code) {
        case 1:
        case 2:
        case 3:
        case 4:
        // Codes 1 to 5 take off 1, 2, 4, 8 or 16; codes 9 to 13 add the same amounts.
        case 5: return volume - (1 << (code - 1));
        // Multiplying first keeps the precision: 64 becomes 128 / 3 = 42.
        case 6: return volume * 2 / 3;
        case 7: return volume / 2;
        case 9:
        case 10:
        case 11:
        case 12:
        case 13: return volume + (1 << (code - 9));
        case 14: return volume * 3 / 2;
        case 15: return volume * 2;
        default: return volume;  // 0 and 8: no change
    }
}

}  // namespace

void SampleOffsetTickZero(int channel, uint8_t info) {
    // The offset counts in units of 256: info 0x12 gives position 4608, and the largest, 65280,
    // still fits 16 bits.
    ChannelState.Position[channel] = static_cast<uint16_t>(info * 256);
}

void RetriggerTickZero(int channel, uint8_t info) { ChannelState.RetriggerCountdown[channel] = info & 0x0F; }

void RetriggerTick(int channel) {
    const auto left = static_cast<uint8_t>(ChannelState.RetriggerCountdown[channel] - 1);
    ChannelState.RetriggerCountdown[channel] = left;
    if (left != 0) return;
    const uint8_t param = ChannelState.EffectParam[channel];
    ChannelState.RetriggerCountdown[channel] = param & 0x0F;
    // Rewound before StartVoice, since the card starts a sample from the channel's Position.
    ChannelState.Position[channel] = 0;
    ChannelState.PositionFraction[channel] = 0;
    ChannelState.Playing[channel] = 1;
    // The raw result can leave the volume range, as 3 with code 5 gives -13, so it is limited
    // before it is stored.
    ChannelState.Volume[channel] = LimitedVolume(RetriggerVolume(ChannelState.Volume[channel], param >> 4));
    if (HardwareVoicesInstalled()) {
        const VoiceOperations& voices = HardwareVoices();
        const auto voice = static_cast<uint8_t>(channel);
        voices.StopVoice(voice);
        voices.StartVoice(voice, ChannelState.Instrument[channel]);
        ApplyVolume(channel);
    }
}

}  // namespace music
