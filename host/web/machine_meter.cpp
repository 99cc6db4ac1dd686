/*
 * Adds up the time between Enter and Leave, and at each animation frame compares it with the time
 * since the frame before. Once a period has passed, AnimationFrame returns the rates and shares
 * and starts the next period.
 */
#include "host/web/machine_meter.h"

#include <algorithm>

namespace host {

void MachineMeter::Enter(double now) {
    running_ = true;
    enteredAt_ = now;
}

void MachineMeter::Leave(double now) {
    if (!running_) return;
    busy_ += now - enteredAt_;
    running_ = false;
}

void MachineMeter::CountRetrace(uint32_t presentedFrames) {
    ++retraces_;
    presented_ = presentedFrames;
}

std::optional<MachineMeasurement> MachineMeter::AnimationFrame(double now) {
    if (running_) {  // a stretch still going on counts up to now
        busy_ += now - enteredAt_;
        enteredAt_ = now;
    }
    // The first call only sets the starting points, as there is no earlier frame to measure from.
    if (!started_) {
        started_ = true;
        lastFrameAt_ = periodStart_ = now;
        busy_ = 0;
        retraces_ = 0;
        presentedAtStart_ = presented_;
        return std::nullopt;
    }
    const double interval = now - lastFrameAt_;
    if (interval > 0) maxShare_ = std::max(maxShare_, busy_ / interval);
    periodBusy_ += busy_;
    busy_ = 0;
    lastFrameAt_ = now;
    const double elapsed = now - periodStart_;
    if (elapsed < PeriodMilliseconds) return std::nullopt;
    MachineMeasurement m;
    // The real elapsed time divides, not the nominal period: 70 retraces in 1250 ms give 56 per
    // second.
    m.displayFramesPerSecond = static_cast<double>(retraces_) * 1000 / elapsed;
    m.showFramesPerSecond = static_cast<double>(presented_ - presentedAtStart_) * 1000 / elapsed;
    m.meanShare = periodBusy_ / elapsed;
    m.maxShare = maxShare_;
    periodStart_ = now;
    periodBusy_ = 0;
    maxShare_ = 0;
    retraces_ = 0;
    presentedAtStart_ = presented_;
    return m;
}

}  // namespace host
