/*
 * Swings a channel's pitch around its Period by a sine table, without changing Period.
 * VibratoTickZero records speed and depth and marks the row, VibratoTick plays the displaced
 * pitch, and EndVibrato, run after a row's cells, restores the plain pitch of channels that were
 * displaced but have no vibrato on the new row.
 */
#include "music/channel_state.h"
#include "music/effects/channel_effects.h"
#include "music/effects/effect_tables.h"
#include "music/hardware_voices.h"
#include "music/pitch.h"
#include "music/player_state.h"

namespace music {

void VibratoTickZero(int channel, uint8_t info) {
    // Set before the zero test, so that H00 also keeps EndVibrato from ending the swing.
    ChannelState.VibratoFlags[channel] |= VibratoThisRow;
    if (info == 0) return;
    // A zero nibble keeps the remembered speed (high) or depth (low).
    const uint8_t remembered = ChannelState.VibratoParam[channel];
    // With 0x84 remembered, info 0x03 gives 0x83 and info 0x50 gives 0x54.
    if ((info & 0xF0) == 0) {
        ChannelState.VibratoParam[channel] = static_cast<uint8_t>((remembered & 0xF0) | info);
    } else if ((info & 0x0F) == 0) {
        ChannelState.VibratoParam[channel] = static_cast<uint8_t>(info | (remembered & 0x0F));
    } else {
        ChannelState.VibratoParam[channel] = info;
    }
}

void VibratoTick(int channel) {
    if (PlayerFlags & FirstTickPending) return;
    ChannelState.VibratoFlags[channel] |= PitchDisplaced;
    const uint8_t param = ChannelState.VibratoParam[channel];
    const int speed = param >> 4;
    const int depth = param & 0x0F;
    // The mask wraps the position within the 64 table entries: 60 + 8 becomes 4.
    const auto position = static_cast<uint8_t>((ChannelState.VibratoPosition[channel] + speed) & 63);
    ChannelState.VibratoPosition[channel] = position;
    // At depth 15 the swing runs from -120 (-1920 >> 4) to 119 (1905 >> 4).
    const int displacement = (VibratoTable[position] * depth) >> 4;  // rounds towards minus infinity
    ApplyPitch(channel, static_cast<uint16_t>(ChannelState.Period[channel] + displacement));
}

void EndVibrato() {
    for (int channel = 0; channel < ChannelSlots; ++channel) {
        const uint8_t flags = ChannelState.VibratoFlags[channel];
        // Channels never displaced are skipped too, which spares them a needless pitch write.
        if ((flags & VibratoThisRow) || !(flags & PitchDisplaced)) continue;
        ChannelState.VibratoFlags[channel] = static_cast<uint8_t>(flags & ~PitchDisplaced);
        ChannelState.VibratoPosition[channel] = 0;
        PeriodToStep(channel, ChannelState.Period[channel]);
        if (HardwareVoicesInstalled()) {
            HardwareVoices().SetFrequency(static_cast<uint8_t>(channel), ChannelState.Period[channel]);
        }
    }
}

}  // namespace music
