/*
 * Turns a note byte into a period, and a period into the software mixer's step, with the results
 * kept in ChannelState. NoteToPeriod divides by the C2 speed of the channel's current instrument,
 * so the instrument must be set before it. ApplyPitch hands a period to the hardware voices when
 * installed, otherwise to PeriodToStep.
 */
#include "music/pitch.h"

#include "music/channel_state.h"
#include "music/hardware_voices.h"
#include "music/player_state.h"

namespace music {

namespace {

constexpr uint32_t PeriodScale = 133808;        // 16 x 8363
constexpr uint32_t PeriodClock = 14317056;      // Hz x period
constexpr uint32_t SmallestScaledPeriod = 219;  // keeps the quotient in 16 bits

uint16_t NotePeriod(int channel, uint8_t note) {
    const int semitone = note & 0x0F;
    const int octave = note >> 4;
    uint32_t scaled = PeriodScale * PeriodTable[semitone];
    if (octave > 0) {
        // The last bit shifted out is added back: 5 >> 1 gives 2 + 1 = 3.
        const uint32_t lastBitOut = (scaled >> (octave - 1)) & 1;  // rounds half up
        scaled = (scaled >> octave) + lastBitOut;
    }
    const uint32_t c2Speed = InstrumentC2Speed[ChannelState.Instrument[channel]];
    if (c2Speed == 0) return 0xFFFF;
    const uint32_t period = scaled / c2Speed;
    return period > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(period);
}

}  // namespace

// NoNote and NoteOff end in 15 and 14, so both are refused here.
bool IsPlayableNote(uint8_t note) { return (note & 0x0F) < 12; }

void NoteToPeriod(int channel, uint8_t note) {
    if (!IsPlayableNote(note)) return;
    const uint16_t period = NotePeriod(channel, note);
    ChannelState.TargetPeriod[channel] = period;
    // A slide keeps its old Period and step; just the target moves.
    if (PlayerFlags & PortamentoCell) return;
    ChannelState.Period[channel] = period;
    PeriodToStep(channel, period);
}

void PeriodToStep(int channel, uint16_t period) {
    uint32_t quotient = 0;
    int shift = 0;
    // Period 0 would never leave the loop below, so it gets step 0.
    if (period != 0) {
        while ((uint32_t{period} << shift) < SmallestScaledPeriod) ++shift;
        // Period 100 is scaled to 400 with shift 2, giving 35792; the final shift by 2 restores
        // the size.
        quotient = PeriodClock / (uint32_t{period} << shift);
    }
    const uint32_t rate = MixRate;
    const uint32_t whole = quotient / rate;
    const uint32_t fraction = (quotient % rate) * 65536 / rate;
    ChannelState.Step[channel] = ((whole << 16) + fraction) << shift;
}

void ApplyPitch(int channel, uint16_t period) {
    if (HardwareVoicesInstalled()) {
        HardwareVoices().SetFrequency(static_cast<uint8_t>(channel), period);
    } else {
        PeriodToStep(channel, period);
    }
}

}  // namespace music
