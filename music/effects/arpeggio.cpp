/*
 * Steps a channel's pitch each tick through Period, Period raised by EffectParam's high nibble and
 * Period raised by its low nibble, never writing Period, so raises do not add up.
 */
#include "music/channel_state.h"
#include "music/effects/channel_effects.h"
#include "music/effects/effect_tables.h"
#include "music/pitch.h"

namespace music {

namespace {

uint16_t RaisedPeriod(uint16_t period, int semitones) {
    // The product needs 32 bits; its high half is the result: 428 raised by 12 semitones is 428 x
    // 32768 >> 16 = 214.
    return static_cast<uint16_t>((uint32_t{period} * SemitoneRatioTable[semitones]) >> 16);
}

}  // namespace

void ArpeggioTick(int channel) {
    const uint8_t step = static_cast<uint8_t>((ChannelState.ArpeggioStep[channel] + 1) % 3);
    ChannelState.ArpeggioStep[channel] = step;
    const uint8_t param = ChannelState.EffectParam[channel];
    const uint16_t period = ChannelState.Period[channel];
    switch (step) {
        case 0: ApplyPitch(channel, period); break;
        case 1: ApplyPitch(channel, RaisedPeriod(period, param >> 4)); break;
        default: ApplyPitch(channel, RaisedPeriod(period, param & 0x0F)); break;
    }
}

}  // namespace music
