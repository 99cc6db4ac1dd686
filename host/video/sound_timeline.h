// Places a card's sound on the emulated clock, where the video's pictures
// are too: frame i of the track sounds i / rate seconds after the machine's
// reset. Sound comes in batches as the card's ring is drained, each with the
// time its newest frame starts to sound. The track is silent before the
// card's first frame; where the card paused (a Sound Blaster waiting for the
// program to restart its transfer) its last level is held, as its DAC holds
// it; frames that would lie before the track's start, or behind where the
// track already is, are dropped. So the sound never drifts from the picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/clock.h"

namespace host {

struct SoundRate {
    int64_t num = 0;  // frames per second, num / den
    int64_t den = 1;
    bool operator==(const SoundRate&) const = default;
};

// The card's frames per second as a fraction: every rate the cards play at
// is a whole number of half hertz.
SoundRate SoundRateOf(double framesPerSecond);

class SoundTimeline {
public:
    explicit SoundTimeline(int channels) : channels_(channels) {}

    // The frames to add to the track for this batch, at `rate`, appended to
    // `out`. A rate that differs from the last batch's starts counting anew
    // at the same moment.
    void Place(const int16_t* samples, size_t frames, SoundRate rate, pc::Time newest, std::vector<int16_t>& out);

    int64_t leadInFrames() const { return leadIn_; }  // silence before the card's first frame
    int64_t heldFrames() const { return held_; }
    int64_t droppedFrames() const { return dropped_; }

private:
    int channels_;
    SoundRate rate_;
    bool started_ = false;
    int64_t next_ = 0;  // index of the track's next frame at rate_
    std::vector<int16_t> last_;
    int64_t leadIn_ = 0;
    int64_t held_ = 0;
    int64_t dropped_ = 0;
};

}  // namespace host
