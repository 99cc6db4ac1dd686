// The 8259 pair: master IRQs 0..7 on vectors 08h..0Fh, slave IRQs 8..15 on
// 70h..77h cascaded through master IRQ 2. Edge-triggered requests.
#pragma once
#include <cstdint>

#include "pc/port_bus.h"

namespace pc {

class Pic : public PortDevice {
public:
    static constexpr uint16_t MasterCommandPort = 0x20;
    static constexpr uint16_t MasterMaskPort = 0x21;
    static constexpr uint16_t SlaveCommandPort = 0xA0;
    static constexpr uint16_t SlaveMaskPort = 0xA1;
    static constexpr uint8_t NonSpecificEoi = 0x20;

    void Attach(PortBus& bus);
    void Reset();

    void Raise(int irq);  // a rising edge on the line

    // The vector of the highest-priority request that may interrupt now,
    // or -1. Taking it (Acknowledge) sets its in-service bit.
    int PendingVector() const;
    bool AnyRequest() const { return (master_.request | slave_.request) != 0; }
    int Acknowledge();

    uint8_t In(uint16_t port) override;
    void Out(uint16_t port, uint8_t value) override;

    struct Controller {
        uint8_t request = 0;
        uint8_t inService = 0;
        uint8_t mask = 0;
        uint8_t vectorBase = 0;
    };
    const Controller& master() const { return master_; }

private:
    // The highest-priority request of a controller that nothing of equal or
    // higher priority in service blocks, or -1.
    static int Deliverable(uint8_t requests, uint8_t inService);
    uint8_t MasterRequests() const;
    static void EndOfInterrupt(Controller& c);

    Controller master_{0, 0, 0, 0x08};
    Controller slave_{0, 0, 0, 0x70};
};

}  // namespace pc
