// The GF1's output. Its voice clock runs at 617,400 Hz and gives each active
// voice one slot in turn, so a stereo sample of the mixed voices leaves every
// `active` slots (38,587.5 Hz with 16 voices). Samples are rendered into the
// output ring up to the moment the device asks for, and regularly by an event.
#pragma once
#include <cstdint>

#include "pc/audio_ring.h"
#include "pc/gf1/voice.h"
#include "pc/timeline.h"

namespace pc {

class Gf1Mixer {
public:
    static constexpr uint64_t SlotHz = 617400;
    static constexpr int MinVoices = 14;
    static constexpr int MaxVoices = 32;
    static constexpr int BlockFrames = 128;  // the regular render's stride, 3.3 ms at 16 voices

    Gf1Mixer(Timeline& time, Gf1Voice* voices, const uint8_t* dram);
    // Power-on: 14 voices, the output clock starting now.
    void Reset();

    // Renders every sample whose slots have passed by `t`.
    void RenderUpTo(Time t);

    // The new count applies from the next sample on; render up to now first.
    void SetActiveVoices(int count);
    int activeVoices() const { return active_; }
    // The synthesiser runs out of reset; its sound reaches the output when
    // audible (DAC enabled and line out on). A silent card still sends zeros.
    void SetSynthRunning(bool running) { synthRunning_ = running; }
    void SetAudible(bool audible) { audible_ = audible; }

    AudioOutput& output() { return output_; }

private:
    void RenderFrames(int frames);
    void ScheduleRegularRender();

    Timeline& time_;
    Gf1Voice* voices_;
    const uint8_t* dram_;
    Timeline::Slot renderSlot_;
    AudioOutput output_;

    int active_ = MinVoices;
    bool synthRunning_ = false;
    bool audible_ = false;
    uint64_t nextSlot_ = 0;  // voice clock slot at which the next sample begins
};

}  // namespace pc
