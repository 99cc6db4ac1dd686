/*
 * Changes a channel's Period on the ticks of E, F and G and passes the result to ApplyPitch. A
 * larger period is a lower pitch, so sliding down adds and sliding up subtracts. Unlike vibrato
 * and arpeggio, these commands store the new period, and the next tick goes on from there.
 */
#include "music/channel_state.h"
#include "music/effects/channel_effects.h"
#include "music/pitch.h"
#include "music/player_state.h"

namespace music {

namespace {

constexpr int32_t LongestPeriod = 0xFFFF;

// The period change of E or F on this tick: EFx and EEx (FFx, FEx) are
// fine and extra fine slides that happen once.
int32_t SlideAmount(int channel) {
    const uint8_t param = ChannelState.EffectParam[channel];
    if (param >= 0xF0) {
        // With Effect at 0 the dispatcher skips this channel on later ticks. EF3 thus moves the
        // period by 12 once, EE3 by 3 once, and E03 by 12 on each sliding tick.
        ChannelState.Effect[channel] = 0;
        return 4 * (param & 0x0F);
    }
    if (param >= 0xE0) {
        ChannelState.Effect[channel] = 0;
        return param & 0x0F;
    }
    return 4 * param;
}

}  // namespace

void SlideDownTick(int channel) {
    if (PlayerFlags & FirstTickPending) return;
    // Summed in 32 bits so that passing the limit shows: 65530 + 20 is held at 65535 instead of
    // wrapping to 14.
    int32_t period = ChannelState.Period[channel] + SlideAmount(channel);
    if (period > LongestPeriod) period = LongestPeriod;
    ChannelState.Period[channel] = static_cast<uint16_t>(period);
    ApplyPitch(channel, ChannelState.Period[channel]);
}

void SlideUpTick(int channel) {
    if (PlayerFlags & FirstTickPending) return;
    int32_t period = ChannelState.Period[channel] - SlideAmount(channel);
    if (period < 0) period = 1;
    ChannelState.Period[channel] = static_cast<uint16_t>(period);
    ApplyPitch(channel, ChannelState.Period[channel]);
}

void PortamentoTickZero(int channel, uint8_t info) {
    if (info != 0) ChannelState.PortaSpeed[channel] = info;
}

void PortamentoTick(int channel) {
    const int32_t target = ChannelState.TargetPeriod[channel];
    int32_t period = ChannelState.Period[channel];
    if (period == target) return;
    // The speed has its own field because under L the info byte is a volume slide.
    const int32_t step = 4 * ChannelState.PortaSpeed[channel];
    if (period < target) {
        period += step;
        // The last step is cut short to land on the target: 420 + 12 towards 428 gives 428.
        if (period > target) period = target;
    } else {
        period -= step;
        if (period < target) period = target;
    }
    ChannelState.Period[channel] = static_cast<uint16_t>(period);
    ApplyPitch(channel, ChannelState.Period[channel]);
}

}  // namespace music
