#include "music/channel_state.h"
#include "music/gus/gus_driver.h"
#include "music/gus/gus_ports.h"
#include "music/gus/gus_registers.h"

namespace music {

using namespace gus;

namespace {

constexpr uint32_t FrequencyPeriodProduct = 376764;
// Below this period the quotient would not fit the 16-bit register.
constexpr uint16_t SmallestSentPeriod = 6;

}  // namespace

void GusSetPan(uint8_t voice, uint8_t pan) {
    GusSelectVoice(voice);
    GusWrite8(PanPosition, pan);
}

void GusSetFrequency(uint8_t voice, uint16_t period) {
    GusSelectVoice(voice);
    if (period < SmallestSentPeriod) return;  // the voice keeps its frequency
    GusWrite16(FrequencyControl, static_cast<uint16_t>(FrequencyPeriodProduct / period));
}

// A hardware ramp from the current volume, rather than a jump, so that the
// change does not click.
void GusSetVolume(uint8_t voice, uint16_t level) {
    GusSelectVoice(voice);
    GusWriteTwice(RampControl, Stopped);
    const uint8_t current = GusRead8(ReadOf(CurrentVolume));  // the high byte
    const auto target = static_cast<uint8_t>(level >> 8);
    if (current == target) return;
    const bool up = current < target;
    GusWrite8(RampStart, up ? current : target);
    GusWrite8(RampEnd, up ? target : current);
    GusWrite8(RampRate, StandardRampRate);
    GusWriteTwice(RampControl, up ? RampUp : RampDown);
}

void GusStartVoice(uint8_t voice, uint8_t instrument) {
    GusSelectVoice(voice);
    if (instrument >= MaxInstruments) return;
    const DramSample& sample = DramSamples[instrument];
    // Position's low seven bits are 0 whenever a voice starts, so the low
    // half of the start address is the sample's own.
    const uint32_t start = sample.DramStart + ChannelState.Position[voice];
    GusWrite16(CurrentAddressHigh, static_cast<uint16_t>(start >> 7));
    GusWrite16(CurrentAddressLow, static_cast<uint16_t>(sample.DramStart << 9));
    GusWriteAddress(LoopStartHigh, sample.DramLoopStart);
    GusWriteAddress(EndHigh, sample.DramEnd);
    GusWriteTwice(VoiceControl, static_cast<uint8_t>(sample.VoiceMode));
}

void GusStopVoice(uint8_t voice) {
    GusSelectVoice(voice);
    const uint8_t control = GusRead8(ReadOf(VoiceControl));
    GusWriteTwice(VoiceControl, static_cast<uint8_t>(control | Stopped));
}

}  // namespace music
