#include "pc/dma.h"

namespace pc {

namespace {

constexpr uint8_t MaskSetBit = 0x04;
constexpr uint8_t ChannelBits = 0x03;
constexpr uint8_t ModeAutoInitialise = 0x10;
constexpr uint8_t ModeDecrement = 0x20;
constexpr uint8_t ModeTransferBits = 0x0C;
constexpr uint8_t ModeReadTransfer = 0x08;  // memory to device
constexpr uint8_t FloatingBus = 0xFF;

}  // namespace

void Dma::Attach(PortBus& bus) {
    for (uint16_t port : {Channel1AddressPort, Channel1CountPort, SingleMaskPort, ModePort, ClearFlipFlopPort,
                          Channel1PagePort}) {
        bus.Map(port, this);
    }
}

void Dma::Reset() {
    highByteNext_ = false;
    masked_ = true;
    mode_ = 0;
    page_ = 0;
    baseAddress_ = baseCount_ = currentAddress_ = currentCount_ = 0;
    terminalCounts_ = 0;
}

void Dma::WriteWordByte(uint16_t& base, uint16_t& current, uint8_t value) {
    if (highByteNext_) {
        base = static_cast<uint16_t>((base & 0x00FF) | value << 8);
    } else {
        base = static_cast<uint16_t>((base & 0xFF00) | value);
    }
    current = base;
    highByteNext_ = !highByteNext_;
}

uint8_t Dma::ReadWordByte(uint16_t value) {
    const uint8_t byte = static_cast<uint8_t>(highByteNext_ ? value >> 8 : value);
    highByteNext_ = !highByteNext_;
    return byte;
}

uint8_t Dma::In(uint16_t port) {
    switch (port) {
        case Channel1AddressPort: return ReadWordByte(currentAddress_);
        case Channel1CountPort: return ReadWordByte(currentCount_);
        case Channel1PagePort: return page_;
        default: return FloatingBus;  // write-only registers
    }
}

void Dma::Out(uint16_t port, uint8_t value) {
    switch (port) {
        case Channel1AddressPort: WriteWordByte(baseAddress_, currentAddress_, value); break;
        case Channel1CountPort: WriteWordByte(baseCount_, currentCount_, value); break;
        case Channel1PagePort: page_ = value; break;
        case ClearFlipFlopPort: highByteNext_ = false; break;
        case SingleMaskPort:
            if ((value & ChannelBits) == Channel) masked_ = (value & MaskSetBit) != 0;
            break;
        case ModePort:
            if ((value & ChannelBits) == Channel) mode_ = value;
            break;
    }
}

bool Dma::TakeByte(uint8_t& byte) {
    if (masked_) return false;
    const uint32_t linear = uint32_t{page_} << 16 | currentAddress_;
    // Only a read transfer drives memory onto the bus; the device of a write
    // or verify transfer latches the floating bus.
    byte = (mode_ & ModeTransferBits) == ModeReadTransfer ? memory_.Read8(linear) : FloatingBus;
    currentAddress_ = static_cast<uint16_t>(currentAddress_ + ((mode_ & ModeDecrement) ? -1 : 1));
    if (currentCount_-- == 0) ReachTerminalCount();
    return true;
}

void Dma::ReachTerminalCount() {
    ++terminalCounts_;
    if (mode_ & ModeAutoInitialise) {
        currentAddress_ = baseAddress_;
        currentCount_ = baseCount_;
    } else {
        masked_ = true;
    }
}

}  // namespace pc
