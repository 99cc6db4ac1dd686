// The I/O port space. Each device maps the ports it decodes; an unmapped
// port reads 0xFF (the floating ISA bus) and ignores writes.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

class PortDevice {
public:
    virtual ~PortDevice() = default;
    virtual uint8_t In(uint16_t port) = 0;
    virtual void Out(uint16_t port, uint8_t value) = 0;
};

class PortBus {
public:
    PortBus() { devices_.fill(nullptr); }
    void Map(uint16_t port, PortDevice* device) { devices_[port] = device; }

    uint8_t In(uint16_t port) { return devices_[port] ? devices_[port]->In(port) : 0xFF; }
    void Out(uint16_t port, uint8_t value) {
        if (devices_[port]) devices_[port]->Out(port, value);
    }

private:
    std::array<PortDevice*, 65536> devices_;
};

}  // namespace pc
