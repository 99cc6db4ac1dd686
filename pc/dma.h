// The first 8237 DMA controller, channel 1 (the Sound Blaster's): address,
// count and page, the byte-pointer flip-flop, the single mask and the mode
// with auto-initialise. The other channels' writes are decoded and ignored.
#pragma once
#include <cstdint>

#include "pc/physical_memory.h"
#include "pc/port_bus.h"

namespace pc {

class Dma : public PortDevice {
public:
    static constexpr uint16_t Channel1AddressPort = 0x02;
    static constexpr uint16_t Channel1CountPort = 0x03;
    static constexpr uint16_t SingleMaskPort = 0x0A;
    static constexpr uint16_t ModePort = 0x0B;
    static constexpr uint16_t ClearFlipFlopPort = 0x0C;
    static constexpr uint16_t Channel1PagePort = 0x83;

    explicit Dma(PhysicalMemory& memory) : memory_(memory) {}
    void Attach(PortBus& bus);
    void Reset();  // power-on: every channel masked, registers clear

    uint8_t In(uint16_t port) override;
    void Out(uint16_t port, uint8_t value) override;

    // A device's request on channel 1: the next byte from memory, or false
    // when the channel is masked (nothing moves). At terminal count the
    // channel reloads (auto-initialise) or masks itself.
    bool TakeByte(uint8_t& byte);

    bool masked() const { return masked_; }
    uint8_t mode() const { return mode_; }
    uint16_t currentAddress() const { return currentAddress_; }
    uint16_t currentCount() const { return currentCount_; }
    uint32_t terminalCounts() const { return terminalCounts_; }

private:
    static constexpr int Channel = 1;

    // A 16-bit register through the flip-flop: low byte first.
    void WriteWordByte(uint16_t& base, uint16_t& current, uint8_t value);
    uint8_t ReadWordByte(uint16_t value);
    void ReachTerminalCount();

    PhysicalMemory& memory_;
    bool highByteNext_ = false;
    bool masked_ = true;
    uint8_t mode_ = 0;
    uint8_t page_ = 0;
    uint16_t baseAddress_ = 0;
    uint16_t baseCount_ = 0;
    uint16_t currentAddress_ = 0;
    uint16_t currentCount_ = 0;
    uint32_t terminalCounts_ = 0;
};

}  // namespace pc
