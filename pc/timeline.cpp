#include "pc/event_queue.h"

#include <cassert>

namespace pc {

EventQueue::Slot EventQueue::AddSlot(std::function<void(Time)> handler) {
    assert(slotCount_ < MaxSlots);
    handlers_[slotCount_] = std::move(handler);
    due_[slotCount_] = Never;
    return slotCount_++;
}

void EventQueue::Schedule(Slot slot, Time when) {
    due_[slot] = when;
    if (when < nextDue_) {
        nextDue_ = when;
        nextSlot_ = slot;
    } else if (slot == nextSlot_) {
        FindNext();
    }
}

void EventQueue::Cancel(Slot slot) {
    due_[slot] = Never;
    if (slot == nextSlot_) FindNext();
}

void EventQueue::CancelAll() {
    due_.fill(Never);
    nextDue_ = Never;
    nextSlot_ = -1;
}

void EventQueue::FindNext() {
    nextDue_ = Never;
    nextSlot_ = -1;
    for (int s = 0; s < slotCount_; ++s) {
        if (due_[s] < nextDue_) {
            nextDue_ = due_[s];
            nextSlot_ = s;
        }
    }
}

void EventQueue::FireDue(Time now) {
    while (nextDue_ <= now) {
        const Slot slot = nextSlot_;
        const Time when = nextDue_;
        Cancel(slot);
        handlers_[slot](when);
    }
}

}  // namespace pc
