// 8253/8254 channel 0 at 1,193,182 Hz: modes 0 (one-shot) and 3 (square
// wave), low/high byte access, the latch command. Its output drives IRQ 0.
#pragma once
#include <cstdint>
#include <functional>

#include "pc/port_bus.h"
#include "pc/timeline.h"

namespace pc {

class Pit : public PortDevice {
public:
    static constexpr uint64_t ClockHz = 1193182;
    static constexpr uint16_t Channel0Port = 0x40;
    static constexpr uint16_t ControlPort = 0x43;

    Pit(Timeline& time, std::function<void()> raiseIrq0);
    void Attach(PortBus& bus);
    // The BIOS's power-on state: mode 3, count 65,536, running.
    void Reset();

    uint8_t In(uint16_t port) override;
    void Out(uint16_t port, uint8_t value) override;

    int mode() const { return mode_; }
    uint32_t reload() const { return reload_; }  // 1..65,536
    uint16_t CountAt(Time t) const;

private:
    void Load(Time now);
    void ScheduleNextEdge(Time now);
    void OnEdge();
    uint64_t Tick(Time t) const { return CyclesAt(t, ClockHz); }

    Timeline& time_;
    std::function<void()> raiseIrq0_;
    Timeline::Slot edgeSlot_;

    int mode_ = 3;
    uint32_t reload_ = 65536;
    bool running_ = false;
    uint64_t loadTick_ = 0;  // PIT clock at which counting began
    uint64_t nextEdgeTick_ = 0;

    // Access state of the control word's low/high byte order.
    bool writeHighNext_ = false;
    uint8_t pendingLow_ = 0;
    bool readHighNext_ = false;
    bool latched_ = false;
    uint16_t latch_ = 0;
};

}  // namespace pc
