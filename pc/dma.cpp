/*
 * Puts channel 1's registers behind I/O ports and lets a device pull bytes from physical memory
 * through them. Out programs the state, then TakeByte and TakeBytes advance the current address
 * and count until ReachTerminalCount reloads or masks the channel. Each port access first runs the
 * catch-up callback, so bytes already due can be taken under the old register values, and each
 * write ends by reporting a change. Connect must therefore supply both callbacks before the first
 * port access, because they are called without a check.
 */
#include "pc/dma.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
    for (uint16_t port :
         {Channel1AddressPort, Channel1CountPort, SingleMaskPort, ModePort, ClearFlipFlopPort, Channel1PagePort}) {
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
    WatchPage();
}

void Dma::Connect(std::function<void()> catchUp, std::function<void()> changed) {
    catchUp_ = std::move(catchUp);
    changed_ = std::move(changed);
    memory_.SetWriteWatch(catchUp_);
    WatchPage();
}

// The page register's bits above the first megabyte reach no memory.
void Dma::WatchPage() { memory_.WatchRange((uint32_t{page_} << 16) & (PhysicalMemory::Size - 1), 0x10000); }

// Both halves go through one flip-flop shared by address and count. With it clear, writing 34h and
// then 12h gives 1234h. The current register is reloaded after each half, so between the two
// writes it holds a mix of new low and old high byte.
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
    // Reads toggle the same flip-flop as writes, so a lone read makes the next write land in the
    // high half.
    highByteNext_ = !highByteNext_;
    return byte;
}

uint8_t Dma::In(uint16_t port) {
    catchUp_();
    switch (port) {
        case Channel1AddressPort: return ReadWordByte(currentAddress_);
        case Channel1CountPort: return ReadWordByte(currentCount_);
        case Channel1PagePort: return page_;
        default: return FloatingBus;  // write-only registers
    }
}

void Dma::Out(uint16_t port, uint8_t value) {
    catchUp_();
    switch (port) {
        case Channel1AddressPort: WriteWordByte(baseAddress_, currentAddress_, value); break;
        case Channel1CountPort: WriteWordByte(baseCount_, currentCount_, value); break;
        case Channel1PagePort:
            page_ = value;
            WatchPage();
            break;
        case ClearFlipFlopPort: highByteNext_ = false; break;
        case SingleMaskPort:
            // Bits 0 and 1 name the channel: 05h masks channel 1, 01h unmasks it, and 00h or 02h
            // leaves it alone.
            if ((value & ChannelBits) == Channel) masked_ = (value & MaskSetBit) != 0;
            break;
        case ModePort:
            if ((value & ChannelBits) == Channel) mode_ = value;
            break;
    }
    changed_();
}

bool Dma::TakeByte(uint8_t& byte) { return TakeBytes(&byte, 1) == 1; }

// In runs that end at the terminal count or where the address wraps in its
// page, so that an increasing run is one block of memory.
size_t Dma::TakeBytes(uint8_t* to, size_t count) {
    size_t taken = 0;
    while (taken < count && !masked_) {
        const bool down = mode_ & ModeDecrement;
        // The count register holds one less than the bytes left, so 0 still moves one byte.
        // Widening first lets FFFFh become 65536 instead of wrapping to 0.
        const size_t toTerminal = size_t{currentCount_} + 1;
        // Going up from FFF0h leaves 16 bytes before the wrap, and so does going down from 000Fh.
        // The page register never takes a carry.
        const size_t toWrap = down ? size_t{currentAddress_} + 1 : 0x10000 - size_t{currentAddress_};
        const size_t run = std::min({count - taken, toTerminal, toWrap});
        const uint32_t page = uint32_t{page_} << 16;
        // Only a read transfer drives memory onto the bus; the device of a
        // write or verify transfer latches the floating bus.
        if ((mode_ & ModeTransferBits) != ModeReadTransfer) {
            std::memset(to + taken, FloatingBus, run);
        } else if (!down) {
            memory_.ReadBlock(page | currentAddress_, to + taken, run);
        } else {
            for (size_t i = 0; i < run; ++i) {
                to[taken + i] = memory_.Read8(page | static_cast<uint32_t>(currentAddress_ - i));
            }
        }
        taken += run;
        currentAddress_ = static_cast<uint16_t>(down ? currentAddress_ - run : currentAddress_ + run);
        // A run that reaches the terminal count takes the register one past zero, to FFFFh. The
        // reload must come after this update, or it would be overwritten.
        currentCount_ = static_cast<uint16_t>(currentCount_ - run);
        if (run == toTerminal) ReachTerminalCount();
    }
    return taken;
}

uint32_t Dma::BytesBeforeMask() const {
    if (masked_) return 0;
    // An auto-initialising channel reloads and never masks itself, so there is no finite limit to
    // report.
    if (mode_ & ModeAutoInitialise) return UINT32_MAX;
    return uint32_t{currentCount_} + 1;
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
