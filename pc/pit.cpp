#include "pc/pit.h"

namespace pc {

Pit::Pit(Timeline& time, std::function<void()> raiseIrq0) : time_(time), raiseIrq0_(std::move(raiseIrq0)) {
    edgeSlot_ = time_.AddSlot([this](Time) { OnEdge(); });
}

void Pit::Attach(PortBus& bus) {
    bus.Map(Channel0Port, this);
    bus.Map(ControlPort, this);
}

void Pit::Reset() {
    mode_ = 3;
    reload_ = 65536;
    writeHighNext_ = readHighNext_ = latched_ = false;
    Load(time_.now());
}

void Pit::Load(Time now) {
    running_ = true;
    loadTick_ = Tick(now);
    ScheduleNextEdge(now);
}

// Mode 0: one rising edge, `reload` clocks after the load. Mode 3: a rising
// edge at the start of every full period.
void Pit::ScheduleNextEdge(Time now) {
    if (!running_) {
        time_.Cancel(edgeSlot_);
        return;
    }
    if (mode_ == 0) {
        nextEdgeTick_ = loadTick_ + reload_;
        if (Tick(now) >= nextEdgeTick_) {
            time_.Cancel(edgeSlot_);
            return;
        }
    } else {
        const uint64_t periods = (Tick(now) - loadTick_) / reload_ + 1;
        nextEdgeTick_ = loadTick_ + periods * reload_;
    }
    time_.Schedule(edgeSlot_, CycleTime(nextEdgeTick_, ClockHz));
}

void Pit::OnEdge() {
    raiseIrq0_();
    if (mode_ == 3) {
        nextEdgeTick_ += reload_;
        time_.Schedule(edgeSlot_, CycleTime(nextEdgeTick_, ClockHz));
    }
}

uint16_t Pit::CountAt(Time t) const {
    if (!running_) return static_cast<uint16_t>(reload_);
    const uint64_t elapsed = Tick(t) - loadTick_;
    if (mode_ == 0) {
        // Counts down through 0 and on, wrapping, after the terminal count.
        return static_cast<uint16_t>(reload_ - elapsed);
    }
    // Mode 3 counts by two from the reload in each half period.
    const uint32_t halfPeriod = reload_ > 1 ? reload_ / 2 : 1;
    const uint64_t phase = elapsed % halfPeriod;
    return static_cast<uint16_t>(reload_ - 2 * phase);
}

uint8_t Pit::In(uint16_t port) {
    if (port != Channel0Port) return 0xFF;
    const uint16_t value = latched_ ? latch_ : CountAt(time_.now());
    if (!readHighNext_) {
        readHighNext_ = true;
        return static_cast<uint8_t>(value);
    }
    readHighNext_ = false;
    latched_ = false;
    return static_cast<uint8_t>(value >> 8);
}

void Pit::Out(uint16_t port, uint8_t value) {
    if (port == ControlPort) {
        if ((value >> 6) != 0) return;  // only channel 0 is wired here
        const int access = (value >> 4) & 3;
        if (access == 0) {
            latch_ = CountAt(time_.now());
            latched_ = true;
            readHighNext_ = false;
            return;
        }
        // A new mode stops the counter until its count is written. Modes
        // other than 0 run as the square wave, which is all IRQ 0 can tell.
        mode_ = ((value >> 1) & 7) == 0 ? 0 : 3;
        running_ = false;
        time_.Cancel(edgeSlot_);
        writeHighNext_ = readHighNext_ = latched_ = false;
        return;
    }
    if (!writeHighNext_) {
        pendingLow_ = value;
        writeHighNext_ = true;
        return;
    }
    writeHighNext_ = false;
    const uint32_t count = uint32_t{pendingLow_} | uint32_t{value} << 8;
    reload_ = count == 0 ? 65536 : count;
    // The square wave has no period of one count; taken as two, as it
    // would otherwise interrupt faster than any handler can end.
    if (mode_ == 3 && reload_ < 2) reload_ = 2;
    Load(time_.now());
}

}  // namespace pc
