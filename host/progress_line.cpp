/*
 * Turns a run's frame count and two clocks into one terminal line redrawn in place. Update
 * throttles itself by wall time, gathers the figures and has FormatProgress word them; Finish
 * erases the line and lets the next Update draw at once.
 */
#include "host/progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr auto UpdateInterval = std::chrono::milliseconds(250);

std::string Thousands(uint32_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 9700 has three left at i =
        // 1, giving 9,700.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

std::string FormatProgress(const ProgressFigures& f) {
    char text[160];
    const double speed = f.wallSeconds > 0 ? f.emulatedSeconds / f.wallSeconds : 0;
    int length = std::snprintf(text, sizeof text, "frame %s of about %s, %.1f s of the show",
                               Thousands(f.frame).c_str(), Thousands(f.expected).c_str(), f.emulatedSeconds);
    if (speed > 0) {
        length += std::snprintf(text + length, sizeof text - length, ", %.1fx real time", speed);
        // Both tests guard the sum below: no division by zero, and no unsigned wrap once the frame
        // passes the estimate. With 1000 of 9700 frames done in 10 s, 87 s remain, shown as 1:27.
        if (f.frame > 0 && f.expected > f.frame) {
            const auto left = static_cast<long>(std::lround(f.wallSeconds * (f.expected - f.frame) / f.frame));
            std::snprintf(text + length, sizeof text - length, ", %ld:%02ld left", left / 60, left % 60);
        }
    }
    return text;
}

ProgressLine::ProgressLine(FILE* terminal, uint32_t expectedFrames) : terminal_(terminal), expected_(expectedFrames) {}

FILE* ProgressLine::Terminal(bool wanted) { return wanted && ::isatty(STDERR_FILENO) ? stderr : nullptr; }

void ProgressLine::Update(uint32_t displayFrame, pc::Time emulated) {
    if (!terminal_) return;
    const Clock::time_point now = Clock::now();
    if (visible_ && now - shown_ < UpdateInterval) return;
    shown_ = now;
    // The total grows with the frame once the estimate is passed, so the line never shows more
    // done than expected.
    const ProgressFigures figures{displayFrame, std::max(expected_, displayFrame),
                                  static_cast<double>(emulated) / pc::Second,
                                  std::chrono::duration<double>(now - start_).count()};
    // Back to the line's start, the figures, the rest of the old line erased.
    std::fprintf(terminal_, "\r%s\033[K", FormatProgress(figures).c_str());
    // The line has no newline, so it is flushed to appear now.
    std::fflush(terminal_);
    visible_ = true;
}

void ProgressLine::Finish() {
    if (!terminal_ || !visible_) return;
    std::fputs("\r\033[K", terminal_);
    std::fflush(terminal_);
    visible_ = false;
}

}  // namespace host
