// The GF1's two timers. Timer 1 counts up from its loaded value every 80 us,
// timer 2 every 320 us; passing 255 reloads the count and sets the timer's
// status bit, so each flags every (256 - count) steps.
#pragma once
#include <cstdint>
#include <functional>

#include "pc/timeline.h"

namespace pc {

class Gf1Timers {
public:
    // One bit per timer, the same in the IRQ status port and in register 45h.
    static constexpr uint8_t Timer1Bit = 0x04;
    static constexpr uint8_t Timer2Bit = 0x08;
    static constexpr uint8_t ControlIndex = 0x04;  // at P+8, selects the control at P+9

    // `changed` is told whenever the status or the enables change.
    Gf1Timers(Timeline& time, std::function<void()> changed);
    void Reset();

    void SetCount(int timer, uint8_t count);  // 46h (timer 0 here), 47h (timer 1)
    uint8_t count(int timer) const { return timers_[timer].count; }
    // 45h: a clear enable bit also clears that timer's status.
    void SetEnables(uint8_t value);
    uint8_t enables() const { return enables_; }

    // The port pair P+8/P+9: an index, then the start bits (bit 0 timer 1,
    // bit 1 timer 2) or, with bit 7, the reset of the status flags.
    void WriteIndex(uint8_t value) { index_ = value; }
    void WriteData(uint8_t value);
    uint8_t ReadIndexPort() const;  // the flags as an AdLib-style status

    uint8_t status() const { return status_; }
    bool interrupting() const { return (status_ & enables_) != 0; }

private:
    struct Timer {
        Time step;
        uint8_t bit;
        uint8_t count = 0;
        bool running = false;
        Timeline::Slot slot = 0;
    };
    static Time Period(const Timer& t) { return (256 - Time{t.count}) * t.step; }
    void SetRunning(Timer& t, bool run);
    void Overflow(Timer& t, Time when);

    Timeline& time_;
    std::function<void()> changed_;
    Timer timers_[2];
    uint8_t enables_ = 0;
    uint8_t status_ = 0;
    uint8_t index_ = 0;
};

}  // namespace pc
