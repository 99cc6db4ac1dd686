/*
 * Copies one channel between the parallel arrays of the global ChannelState and a plain struct of
 * ints, so that a test can set up, compare and print a channel as one value.
 */
#include "tests/music/channel_view.h"

#include <cstdint>

#include "music/channel_state.h"

namespace music_test {

using music::ChannelState;

// The fields are ints, so they print as numbers; a uint8_t would go to the stream as a character.
std::ostream& operator<<(std::ostream& out, const ChannelView& v) {
    return out << "{instrument " << v.instrument << ", volume " << v.volume << ", playing " << v.playing
               << ", voiceFlags " << v.voiceFlags << ", position " << v.position << ", period " << v.period
               << ", targetPeriod " << v.targetPeriod << ", sampleLength " << v.sampleLength << ", loopEnd "
               << v.loopEnd << ", effect " << v.effect << ", effectParam " << v.effectParam << "}";
}

// The values must stand in the order in which ChannelView declares its fields: all are ints, so
// the compiler would accept two that are swapped.
ChannelView ViewOf(int c) {
    return {ChannelState.Instrument[c],   ChannelState.Volume[c],       ChannelState.Playing[c],
            ChannelState.VoiceFlags[c],   ChannelState.Position[c],     ChannelState.Period[c],
            ChannelState.TargetPeriod[c], ChannelState.SampleLength[c], ChannelState.LoopEnd[c],
            ChannelState.Effect[c],       ChannelState.EffectParam[c]};
}

// Values are cut to the width of their array, so a volume of 256 becomes 0 and does not read back
// equal through ViewOf.
void SetChannel(int c, const ChannelView& v) {
    ChannelState.Instrument[c] = static_cast<uint8_t>(v.instrument);
    ChannelState.Volume[c] = static_cast<uint8_t>(v.volume);
    ChannelState.Playing[c] = static_cast<uint8_t>(v.playing);
    ChannelState.VoiceFlags[c] = static_cast<uint8_t>(v.voiceFlags);
    ChannelState.Position[c] = static_cast<uint16_t>(v.position);
    ChannelState.Period[c] = static_cast<uint16_t>(v.period);
    ChannelState.TargetPeriod[c] = static_cast<uint16_t>(v.targetPeriod);
    ChannelState.SampleLength[c] = static_cast<uint16_t>(v.sampleLength);
    ChannelState.LoopEnd[c] = static_cast<uint16_t>(v.loopEnd);
    ChannelState.Effect[c] = static_cast<uint8_t>(v.effect);
    ChannelState.EffectParam[c] = static_cast<uint8_t>(v.effectParam);
}

}  // namespace music_test
