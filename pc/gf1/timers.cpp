#include "pc/gf1/timers.h"

#include "pc/clock.h"

namespace pc {

namespace {
constexpr uint8_t ResetFlags = 0x80;
constexpr uint8_t StartBits[2] = {0x01, 0x02};
constexpr uint8_t AdlibAnyFlag = 0x80;
constexpr uint8_t AdlibTimer1Flag = 0x40;
constexpr uint8_t AdlibTimer2Flag = 0x20;
}  // namespace

Gf1Timers::Gf1Timers(Timeline& time, std::function<void()> changed)
    : time_(time),
      changed_(std::move(changed)),
      timers_{Timer{80 * Microsecond, Timer1Bit}, Timer{320 * Microsecond, Timer2Bit}} {
    for (Timer& t : timers_) {
        t.slot = time_.AddSlot([this, &t](Time when) { Overflow(t, when); });
    }
}

void Gf1Timers::Reset() {
    for (Timer& t : timers_) {
        time_.Cancel(t.slot);
        t.count = 0;
        t.running = false;
    }
    enables_ = status_ = index_ = 0;
    changed_();
}

// A new count takes effect at the next reload, as the counter runs on.
void Gf1Timers::SetCount(int timer, uint8_t count) { timers_[timer].count = count; }

void Gf1Timers::SetEnables(uint8_t value) {
    enables_ = value & (Timer1Bit | Timer2Bit);
    status_ &= enables_;
    changed_();
}

void Gf1Timers::WriteData(uint8_t value) {
    if (index_ != ControlIndex) return;
    if (value & ResetFlags) {  // the other bits are ignored with this one
        status_ = 0;
        changed_();
        return;
    }
    for (int i = 0; i < 2; ++i) SetRunning(timers_[i], (value & StartBits[i]) != 0);
}

uint8_t Gf1Timers::ReadIndexPort() const {
    uint8_t flags = 0;
    if (status_ & Timer1Bit) flags |= AdlibTimer1Flag;
    if (status_ & Timer2Bit) flags |= AdlibTimer2Flag;
    return flags ? static_cast<uint8_t>(flags | AdlibAnyFlag) : 0;
}

// Starting loads the count; a start bit written again while running changes nothing.
void Gf1Timers::SetRunning(Timer& t, bool run) {
    if (run == t.running) return;
    t.running = run;
    if (run) {
        time_.Schedule(t.slot, time_.now() + Period(t));
    } else {
        time_.Cancel(t.slot);
    }
}

void Gf1Timers::Overflow(Timer& t, Time when) {
    time_.Schedule(t.slot, when + Period(t));
    status_ |= t.bit;
    changed_();
}

}  // namespace pc
