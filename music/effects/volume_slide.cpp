/*
 * Slides a channel's volume for D, K and L from a remembered parameter, then runs the vibrato or
 * portamento half of K and L. The parameter has its own field, so a zero info byte repeats the
 * last slide.
 */
#include "music/channel_state.h"
#include "music/effects/channel_effects.h"
#include "music/effects/commands.h"
#include "music/player_state.h"
#include "music/volume.h"

namespace music {

void VolumeSlideTickZero(int channel, uint8_t info) {
    if (info != 0) ChannelState.VolumeSlideParam[channel] = info;
    // Effect must already hold this cell's command here; the mark stops EndVibrato from resetting
    // a vibrato that K continues.
    if (ChannelState.Effect[channel] == Command::VibratoVolumeSlide) {
        ChannelState.VibratoFlags[channel] |= VibratoThisRow;
    }
    if (ChannelState.VolumeSlideParam[channel] == 0x0F) {
        ChannelState.Volume[channel] = LimitedVolume(ChannelState.Volume[channel] - 15);
    }
}

void VolumeSlideTick(int channel) {
    if (PlayerFlags & FirstTickPending) return;
    const uint8_t param = ChannelState.VolumeSlideParam[channel];
    const int up = param >> 4;
    const int down = param & 0x0F;
    int volume = ChannelState.Volume[channel];
    // Tested before the two-nibble case, which would also match: 0xF3 lowers the volume by 3,
    // while 0x3F raises it by 3.
    if (param > 0xF0) {  // fine slide down, once
        volume -= down;
        ChannelState.Effect[channel] = 0;
    } else if (up != 0 && down != 0) {  // fine slide up, once
        volume += up;
        ChannelState.Effect[channel] = 0;
    } else if (param < 0x10) {
        volume -= down;
    } else {
        volume += up;
    }
    ChannelState.Volume[channel] = LimitedVolume(volume);
    ApplyVolume(channel);

    // These run on their own remembered settings, not on the slide's parameter.
    if (ChannelState.Effect[channel] == Command::VibratoVolumeSlide) VibratoTick(channel);
    if (ChannelState.Effect[channel] == Command::PortamentoVolumeSlide) PortamentoTick(channel);
}

}  // namespace music
