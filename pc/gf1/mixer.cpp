/*
 * Converts elapsed time into stereo frames by counting voice clock slots, with active_ slots to a
 * frame and nextSlot_ marking where the next frame begins. RenderUpTo renders each whole frame
 * that is due, while CatchUp, called through the output, renders only full blocks. Slots left over
 * stay uncounted and go into the next call.
 */
#include "pc/gf1/mixer.h"

#include <algorithm>
#include <cstring>

namespace pc {

Gf1Mixer::Gf1Mixer(Timeline& time, Gf1Voice* voices, const uint8_t* dram) : time_(time), voices_(voices), dram_(dram) {
    output_.bitsAsHeard = 16;
    output_.catchUp = [this] { CatchUp(); };
}

void Gf1Mixer::Reset() {
    synthRunning_ = audible_ = false;
    nextSlot_ = CyclesAt(time_.now(), SlotHz);
    SetActiveVoices(MinVoices);
}

void Gf1Mixer::SetActiveVoices(int count) {
    active_ = std::clamp(count, MinVoices, MaxVoices);
    output_.SetFormat(AudioFormat{static_cast<double>(SlotHz) / active_, 2});
}

void Gf1Mixer::CatchUp() {
    const uint64_t slots = CyclesAt(time_.present(), SlotHz);
    // Guards the unsigned subtraction below, which would otherwise wrap to an enormous count.
    if (slots < nextSlot_) return;
    // With 16 voices and 5000 slots passed, 312 frames are due, making 2 blocks; nextSlot_ moves
    // on by 4096 and 904 slots remain.
    const uint64_t blocks = (slots - nextSlot_) / active_ / BlockFrames;
    if (blocks == 0) return;
    nextSlot_ += blocks * BlockFrames * active_;
    for (uint64_t b = 0; b < blocks; ++b) RenderFrames(BlockFrames);
    output_.newestFrameTime = CycleTime(nextSlot_, SlotHz);
}

void Gf1Mixer::RenderUpTo(Time t) {
    const uint64_t slots = CyclesAt(t, SlotHz);
    if (slots < nextSlot_) return;
    uint64_t frames = (slots - nextSlot_) / active_;
    if (frames == 0) return;
    nextSlot_ += frames * active_;
    while (frames > 0) {
        const int n = static_cast<int>(std::min<uint64_t>(frames, BlockFrames));
        RenderFrames(n);
        frames -= n;
    }
    // A frame sounds once its voices' slots have passed.
    output_.newestFrameTime = CycleTime(nextSlot_, SlotHz);
}

// Voices sum in 32 bits; the 16-bit output saturates rather than wraps.
void Gf1Mixer::RenderFrames(int frames) {
    int32_t mix[2 * BlockFrames];
    std::memset(mix, 0, sizeof(int32_t) * 2 * frames);
    if (synthRunning_) {
        for (int v = 0; v < active_; ++v) voices_[v].Render(dram_, mix, frames);
    }
    int16_t samples[2 * BlockFrames];
    for (int i = 0; i < 2 * frames; ++i) {
        // Muting happens after the voices have rendered, so they keep advancing while silent.
        samples[i] = audible_ ? static_cast<int16_t>(std::clamp(mix[i], -32768, 32767)) : 0;
    }
    // A full ring drops whole frames, so left and right keep their order.
    output_.ring.WriteFrames(samples, static_cast<size_t>(frames), 2);
}

}  // namespace pc
