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

    // A new slot whose handler is called with the time the event was due.
    Slot AddSlot(std::function<void(Time)> handler);
    void Schedule(Slot slot, Time when);
    void Cancel(Slot slot);
    Time NextDue() const { return nextDue_; }

    // The present becomes `t`; then every event due by it fires, in time
    // order. A handler may schedule more; those due by `t` fire as well.
    void AdvanceTo(Time t);
    // Back to time 0 with nothing scheduled; the slots stay.
    void Reset();

private:
    void FindNext();

    std::array<std::function<void(Time)>, MaxSlots> handlers_;
    std::array<Time, MaxSlots> due_{};
    int slotCount_ = 0;
    Time now_ = 0;
    Time nextDue_ = Never;
    Slot nextSlot_ = -1;
};

}  // namespace pc
