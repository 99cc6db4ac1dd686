// Timed device work, keyed by emulated time. Each device owns a few event
// slots and (re)schedules or cancels them; the machine fires the earliest due.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "pc/clock.h"

namespace pc {

class EventQueue {
public:
    using Slot = int;
    static constexpr int MaxSlots = 32;
    static constexpr Time Never = ~Time{0};

    // A new slot whose handler is called with the time the event was due.
    Slot AddSlot(std::function<void(Time)> handler);

    void Schedule(Slot slot, Time when);
    void Cancel(Slot slot);
    void CancelAll();
    bool IsScheduled(Slot slot) const { return due_[slot] != Never; }
    Time DueTime(Slot slot) const { return due_[slot]; }

    Time NextDue() const { return nextDue_; }

    // Fires, in time order, every event due at or before `now`. A handler may
    // schedule further events; those due by `now` fire in the same call.
    void FireDue(Time now);

private:
    void FindNext();

    std::array<std::function<void(Time)>, MaxSlots> handlers_;
    std::array<Time, MaxSlots> due_{};
    int slotCount_ = 0;
    Time nextDue_ = Never;
    Slot nextSlot_ = -1;
};

}  // namespace pc
