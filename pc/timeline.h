// Emulated time as the devices see it: the present, and the work they have
// timed on it. Each device owns a few slots and (re)schedules or cancels
// them; the machine moves the present on, and what falls due then fires.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "pc/clock.h"

namespace pc {

class Timeline {
public:
    using Slot = int;
    static constexpr int MaxSlots = 32;
    static constexpr Time Never = ~Time{0};

    Time now() const { return now_; }
    // The moment the devices are at: while an event is handled, its due
    // time (the present has moved past it, the later events have not yet
    // happened); otherwise now. A device that renders lazily renders up to
    // here, as far as an event a moment ago would have.
    Time present() const { return firing_ < now_ ? firing_ : now_; }

    // A new slot whose handler is called with the time the event was due.
    Slot AddSlot(std::function<void(Time)> handler);
    void Schedule(Slot slot, Time when);
    void Cancel(Slot slot);
    Time NextDue() const { return nextDue_; }

    // The present becomes `t`; then every event due by it fires, in time
    // order. A handler may schedule more; those due by `t` fire as well.
    void AdvanceTo(Time t);
    // The present becomes `t` when no event is due by then (true); otherwise
    // nothing changes.
    bool AdvanceQuietly(Time t) {
        if (t >= nextDue_) return false;
        now_ = t;
        return true;
    }
    // Back to time 0 with nothing scheduled; the slots stay.
    void Reset();

private:
    void FindNext();

    std::array<std::function<void(Time)>, MaxSlots> handlers_;
    std::array<Time, MaxSlots> due_{};
    int slotCount_ = 0;
    Time now_ = 0;
    Time firing_ = Never;  // the due time of the event being handled
    Time nextDue_ = Never;
    Slot nextSlot_ = -1;
};

}  // namespace pc
