#include "music/sb/voice_steps.h"

#include "music/sb/shuffled_steps.h"
#include "platform/memory.h"
#include "platform/program_data.h"

namespace music {

namespace {

// The sample bytes that a stretch of steps reads, copied out of the sample
// in one block, so that the steps fetch from near memory.
constexpr uint32_t RunBytesCapacity = 4096;
PROGRAM_STATE uint8_t RunBytes[RunBytesCapacity + ShuffleReach];

constexpr uint32_t SegmentBytes = 0x10000;

// `count` bytes from `start` on, wrapping within the sample's segment as
// its 16-bit positions do.
void FetchRunBytes(uint16_t sample, uint16_t start, uint32_t count) {
    const uint32_t toSegmentEnd = SegmentBytes - start;
    const uint32_t first = count < toSegmentEnd ? count : toSegmentEnd;
    platform::ReadFarBlock({sample, start}, RunBytes, static_cast<uint16_t>(first));
    if (first < count) platform::ReadFarBlock({sample, 0}, RunBytes + first, static_cast<uint16_t>(count - first));
}

// How many of `left` steps from the fraction `fraction` on read no more
// than RunBytes holds: at least one.
uint16_t StepsThatFit(uint32_t fraction, uint32_t step, uint16_t left) {
    if (step == 0) return left;
    const uint32_t fits = 1 + ((RunBytesCapacity << 16) - 1 - fraction) / step;
    return fits < left ? static_cast<uint16_t>(fits) : left;
}

// The bytes that `steps` steps from the fraction `fraction` on read; with
// no more steps than fit, the sum stays below 2^28.
uint32_t BytesRead(uint32_t fraction, uint32_t step, uint16_t steps) {
    return ((fraction + (steps - 1u) * step) >> 16) + 1;
}

// n steps of fetch, scale, add, advance, from RunBytes, which begin at the
// voice's whole position. Four steps at a time, each from its own multiple
// of the step, so that they do not wait for one another.
template <int Stride>
void StepThroughRunBytes(Voice& voice, uint16_t n) {
    const int8_t* const scale = voice.scale;
    const uint32_t step = voice.step;
    uint32_t offset = voice.position & 0xFFFF;  // 16.16 from the first fetched byte
    uint16_t* sum = voice.sum;
    const auto add = [&](int k) {
        uint16_t& to = sum[k * Stride];
        to = static_cast<uint16_t>(to + scale[RunBytes[(offset + static_cast<uint32_t>(k) * step) >> 16]]);
    };
    uint16_t left = n;
    for (; left >= 4; left = static_cast<uint16_t>(left - 4)) {
        add(0);
        add(1);
        add(2);
        add(3);
        offset += 4 * step;
        sum += 4 * Stride;
    }
    for (; left > 0; --left) {
        add(0);
        offset += step;
        sum += Stride;
    }
    voice.position = (voice.position & 0xFFFF0000u) + offset;  // wrapping at 32 bits, as step by step
    voice.sum = sum;
}

void StepThroughRunBytesAtStride(Voice& voice, uint16_t n) {
    if (voice.stride == 2) {
        StepThroughRunBytes<2>(voice, n);
    } else {
        StepThroughRunBytes<1>(voice, n);
    }
}

// Whether the shuffled steps took the n steps, where they may.
template <bool Shuffle>
bool ShuffledSteps([[maybe_unused]] Voice& voice, [[maybe_unused]] uint16_t n) {
#if MUSIC_MIXER_LANES
    if constexpr (Shuffle) return StepThroughShuffled(voice, RunBytes, n);
#endif
    return false;
}

template <bool Shuffle>
void RunStepsThrough(Voice& voice, uint16_t n) {
    while (n > 0) {
        const uint32_t fraction = voice.position & 0xFFFF;
        const uint16_t steps = StepsThatFit(fraction, voice.step, n);
        FetchRunBytes(voice.sample, WholePosition(voice), BytesRead(fraction, voice.step, steps));
        if (!ShuffledSteps<Shuffle>(voice, steps)) StepThroughRunBytesAtStride(voice, steps);
        n = static_cast<uint16_t>(n - steps);
    }
}

}  // namespace

void RunSteps(Voice& voice, uint16_t n) {
#if MUSIC_MIXER_LANES
    if (MachineShuffles()) {
        RunStepsThrough<true>(voice, n);
        return;
    }
#endif
    RunStepsThrough<false>(voice, n);
}

#if MUSIC_MIXER_LANES
void RunPlainSteps(Voice& voice, uint16_t n) { RunStepsThrough<false>(voice, n); }
void RunShuffledSteps(Voice& voice, uint16_t n) { RunStepsThrough<true>(voice, n); }
#endif

}  // namespace music
