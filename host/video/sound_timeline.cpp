/*
 * Pads or trims each batch so that the track's frame count keeps step with the clock. Place finds
 * the index where the batch's first frame belongs, fills any gap up to it with the last level,
 * skips frames behind next_, and moves next_ past what it adds.
 */
#include "host/video/sound_timeline.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The frame of a clock of `rate` that sounds at time t, to the nearest.
int64_t FrameAt(pc::Time t, SoundRate rate) {
    // The product can exceed 64 bits. Half a unit added before the division rounds to the nearest
    // frame.
    const auto scaled = static_cast<unsigned __int128>(t) * static_cast<uint64_t>(rate.num);
    const auto unit = static_cast<unsigned __int128>(pc::Second) * static_cast<uint64_t>(rate.den);
    return static_cast<int64_t>((scaled + unit / 2) / unit);
}

}  // namespace

SoundRate SoundRateOf(double framesPerSecond) {
    // 22222.5 gives 44445, which is odd, so 44445/2; 22050 gives 44100, so 22050/1.
    const auto halves = static_cast<int64_t>(std::llround(framesPerSecond * 2));
    return halves % 2 == 0 ? SoundRate{halves / 2, 1} : SoundRate{halves, 2};
}

void SoundTimeline::Place(const int16_t* samples, size_t frames, SoundRate rate, pc::Time newest,
                          std::vector<int16_t>& out) {
    if (frames == 0) return;
    if (started_ && !(rate == rate_)) {
        // Same moment, new unit: 22050 at 22050 Hz becomes 11025 at 11025 Hz.
        next_ = static_cast<int64_t>(static_cast<__int128>(next_) * rate.num * rate_.den / (rate.den * rate_.num));
    }
    rate_ = rate;
    const size_t width = static_cast<size_t>(channels_);
    const int64_t first = FrameAt(newest, rate) - static_cast<int64_t>(frames) + 1;
    if (!started_) {
        started_ = true;
        last_.assign(width, 0);  // silence before the card's first frame
    }
    if (first > next_) {
        const int64_t gap = first - next_;
        for (int64_t i = 0; i < gap; ++i) out.insert(out.end(), last_.begin(), last_.end());
        (next_ == 0 ? leadIn_ : held_) += gap;
        next_ = first;
    }
    // Near the reset first can be negative: with next_ 0 and first -30, 30 frames are skipped.
    const auto skip = static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(next_ - first, 0), frames));
    dropped_ += static_cast<int64_t>(skip);
    if (skip == frames) return;
    out.insert(out.end(), samples + skip * width, samples + frames * width);
    next_ += static_cast<int64_t>(frames - skip);
    last_.assign(samples + (frames - 1) * width, samples + frames * width);
}

}  // namespace host
