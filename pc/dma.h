// The first 8237 DMA controller, channel 1 (the Sound Blaster's): address,
// count and page, the byte-pointer flip-flop, the single mask and the mode
// with auto-initialise. The other channels' writes are decoded and ignored.
// The device on the channel takes its bytes lazily, in runs: the controller
// tells it when something is about to look at or change what those bytes
// depend on, so that it takes first what it would have taken by then.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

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

    // `catchUp` is called before a port access reads or changes the channel
    // and before a write to the channel's page of memory; `changed` after a
    // write to its registers, for the device to look ahead anew.
    void Connect(std::function<void()> catchUp, std::function<void()> changed);

    uint8_t In(uint16_t port) override;
    void Out(uint16_t port, uint8_t value) override;

    // A device's request on channel 1: the next byte from memory, or false
    // when the channel is masked (nothing moves). At terminal count the
    // channel reloads (auto-initialise) or masks itself.
    bool TakeByte(uint8_t& byte);
    // Up to `count` requests in a row: the bytes they take, fewer once the
    // channel is or becomes masked.
    size_t TakeBytes(uint8_t* to, size_t count);
    // The requests that will still get a byte before the channel masks
    // itself (a terminal count without auto-initialise); 0 while masked.
    uint32_t BytesBeforeMask() const;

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
    void WatchPage();
    PhysicalMemory& memory_;
    std::function<void()> catchUp_ = [] {};
    std::function<void()> changed_ = [] {};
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
