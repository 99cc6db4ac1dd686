/*
 * Caches the earliest due time, so advancing tests one value; changes to the table must keep that
 * cache right.
 */
#include "pc/timeline.h"

#include <cassert>

namespace pc {

Timeline::Slot Timeline::AddSlot(std::function<void(Time)> handler) {
    assert(slotCount_ < MaxSlots);
    handlers_[slotCount_] = std::move(handler);
    due_[slotCount_] = Never;
    return slotCount_++;
}

void Timeline::Schedule(Slot slot, Time when) {
    due_[slot] = when;
    if (when < nextDue_) {
        nextDue_ = when;
        nextSlot_ = slot;
    } else if (slot == nextSlot_) {
        // The earliest event may have moved later, so another can now come first.
        FindNext();
    }
}

void Timeline::Cancel(Slot slot) {
    due_[slot] = Never;
    if (slot == nextSlot_) FindNext();
}

void Timeline::Reset() {
    now_ = 0;
    due_.fill(Never);
    nextDue_ = Never;
    nextSlot_ = -1;
}

void Timeline::FindNext() {
    nextDue_ = Never;
    nextSlot_ = -1;
    for (int s = 0; s < slotCount_; ++s) {
        if (due_[s] < nextDue_) {
            nextDue_ = due_[s];
            nextSlot_ = s;
        }
    }
}

void Timeline::AdvanceTo(Time t) {
    now_ = t;
    while (nextDue_ <= now_) {
        const Slot slot = nextSlot_;
        const Time when = nextDue_;
        // Cleared before the call, so a handler can reschedule its own slot without losing the new
        // time.
        Cancel(slot);
        handlers_[slot](when);
    }
}

}  // namespace pc
