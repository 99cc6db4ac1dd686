#include "pc/gf1/voice.h"

#include "pc/gf1/registers.h"

namespace pc {

using namespace gf1;

void Gf1Voice::Write(uint8_t reg, uint16_t value) {
    const uint32_t address = position_ >> FractionBits;
    switch (reg) {
        case VoiceControl: control_ = static_cast<uint8_t>(value); break;
        case Frequency: frequency_ = value; break;
        case LoopStartHigh: loopStart_ = WithHighPart(loopStart_, value); break;
        case LoopStartLow: loopStart_ = WithLowPart(loopStart_, value); break;
        case EndHigh: end_ = WithHighPart(end_, value); break;
        case EndLow: end_ = WithLowPart(end_, value); break;
        case RampRate: rampRate_ = static_cast<uint8_t>(value); break;
        case RampStart: rampStart_ = static_cast<uint8_t>(value); break;
        case RampEnd: rampEnd_ = static_cast<uint8_t>(value); break;
        case Volume: volume_ = static_cast<uint16_t>(value >> 4); break;
        case AddressHigh:
            position_ = WithHighPart(address, value) << FractionBits | (position_ & ((1u << FractionBits) - 1));
            break;
        case AddressLow:
            // The register's low nine bits are the address fraction's top nine.
            position_ = WithLowPart(address, value) << FractionBits | (value & 0x1FFu) << 1;
            break;
        case Pan: pan_ = value & 0x0F; break;
        case VolumeControl:
            rampControl_ = static_cast<uint8_t>(value);
            rampClock_ = 0;
            break;
        default: break;
    }
}

uint16_t Gf1Voice::Read(uint8_t reg) const {
    const uint32_t address = position_ >> FractionBits;
    switch (reg) {
        case VoiceControl: return control_;
        case Frequency: return frequency_;
        case LoopStartHigh: return AddressHighPart(loopStart_);
        case LoopStartLow: return AddressLowPart(loopStart_);
        case EndHigh: return AddressHighPart(end_);
        case EndLow: return AddressLowPart(end_);
        case RampRate: return rampRate_;
        case RampStart: return rampStart_;
        case RampEnd: return rampEnd_;
        case Volume: return static_cast<uint16_t>(volume_ << 4);
        case AddressHigh: return AddressHighPart(address);
        case AddressLow: return static_cast<uint16_t>(AddressLowPart(address) | ((position_ >> 1) & 0x1FF));
        case Pan: return pan_;
        case VolumeControl: return rampControl_;
        default: return 0;
    }
}

void Gf1Voice::Render(const uint8_t* dram, int32_t* mix, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (!playing() && !ramping()) return;  // nothing left that changes or sounds
        if (playing()) {
            MixFrame(dram, mix + 2 * i);
            Advance();
        }
        if (ramping()) StepRamp();
    }
}

// The interpolated sample at the voice's volume, split by the pan (linear:
// 15 - pan parts left, pan parts right) into 16-bit scale.
void Gf1Voice::MixFrame(const uint8_t* dram, int32_t* frame) const {
    const int64_t scaled = InterpolatedSample(dram) * Gf1VolumeFactor(volume_);
    constexpr int64_t Divisor = int64_t{PanSteps} << (16 + FractionBits);
    frame[0] += static_cast<int32_t>(scaled * (PanSteps - pan_) / Divisor);
    frame[1] += static_cast<int32_t>(scaled * pan_ / Divisor);
}

// As the chip does: the sample at the address and the next one, weighted by
// the position's fraction; the result is the sample value times 1024.
int64_t Gf1Voice::InterpolatedSample(const uint8_t* dram) const {
    const int64_t here = static_cast<int8_t>(dram[address() & (DramSize - 1)]);
    const int64_t next = static_cast<int8_t>(dram[NextAddress() & (DramSize - 1)]);
    const int64_t fraction = position_ & ((1u << FractionBits) - 1);
    return here * (1 << FractionBits) + (next - here) * fraction;
}

// A looping voice's last byte leads to its loop start. Past a one-shot
// sample's end the chip reads on into the bytes that follow it in DRAM.
uint32_t Gf1Voice::NextAddress() const {
    const uint32_t next = address() + 1;
    return (control_ & Loop) && next == end_ ? loopStart_ : next;
}

// Forward by the frequency; at the end a looping voice goes back to the loop
// start by the amount it passed the end, any other voice stops there.
void Gf1Voice::Advance() {
    position_ += frequency_;
    const uint32_t endAt = end_ << FractionBits;
    if (position_ < endAt) return;
    if (!(control_ & Loop)) {
        control_ |= Stopped;
        position_ = endAt;
        return;
    }
    const uint32_t loopLength = (end_ > loopStart_ ? end_ - loopStart_ : 0) << FractionBits;
    const uint32_t passed = position_ - endAt;
    position_ = (loopStart_ << FractionBits) + (loopLength ? passed % loopLength : 0);
}

// Every RampInterval() samples the volume moves by the step towards the
// ramp's bound (the end going up, the start going down), never past it, and
// the ramp stops on reaching it.
void Gf1Voice::StepRamp() {
    if (++rampClock_ < RampInterval()) return;
    rampClock_ = 0;
    const bool down = (rampControl_ & Decreasing) != 0;
    const int target = (down ? rampStart_ : rampEnd_) << 4;
    const int step = rampRate_ & 0x3F;
    const int remaining = down ? volume_ - target : target - volume_;
    if (remaining <= step) {
        if (remaining > 0) volume_ = static_cast<uint16_t>(target);
        rampControl_ |= Stopped;
        return;
    }
    volume_ = static_cast<uint16_t>(down ? volume_ - step : volume_ + step);
}

}  // namespace pc
