// DMA channel 1 programmed as a driver does it: mask, mode, flip-flop,
// address, page, count, unmask.
#pragma once
#include <cstdint>

#include "pc/dma.h"
#include "pc/port_bus.h"

namespace pc {

inline void ProgramDmaChannel1(PortBus& bus, uint8_t page, uint16_t address, uint16_t count, uint8_t mode) {
    bus.Out(Dma::SingleMaskPort, 0x05);
    bus.Out(Dma::ModePort, mode);
    bus.Out(Dma::ClearFlipFlopPort, 0x00);
    bus.Out(Dma::Channel1AddressPort, static_cast<uint8_t>(address));
    bus.Out(Dma::Channel1AddressPort, static_cast<uint8_t>(address >> 8));
    bus.Out(Dma::Channel1PagePort, page);
    bus.Out(Dma::Channel1CountPort, static_cast<uint8_t>(count));
    bus.Out(Dma::Channel1CountPort, static_cast<uint8_t>(count >> 8));
    bus.Out(Dma::SingleMaskPort, 0x01);
}

}  // namespace pc
