// Drives a GF1 straight on a PortBus, with the register accesses a driver
// makes: for tests, benchmarks and tools that need the card without a program.
#pragma once
#include <cstdint>

#include "pc/gf1/gf1.h"
#include "pc/gf1/registers.h"
#include "pc/port_bus.h"

namespace pc {

// Each helper makes ordinary port accesses, so it leaves the card's selected register, and for
// some calls its low byte or DRAM address, changed. Voice registers act on the voice last passed
// to Select. The bus is held by reference and must outlive the client.
class Gf1PortClient {
public:
    Gf1PortClient(PortBus& bus, uint16_t basePort) : bus_(bus), base_(basePort) {}

    void Out(uint16_t offset, uint8_t value) { bus_.Out(static_cast<uint16_t>(base_ + offset), value); }
    uint8_t In(uint16_t offset) { return bus_.In(static_cast<uint16_t>(base_ + offset)); }

    void Select(int voice) { Out(Gf1::VoiceSelectPort, static_cast<uint8_t>(voice)); }
    void Write8(uint8_t reg, uint8_t value) {
        Out(Gf1::RegisterSelectPort, reg);
        // An 8-bit register takes its value from the high data port, which is also the one that
        // commits.
        Out(Gf1::DataHighPort, value);
    }
    void Write16(uint8_t reg, uint16_t value) {
        Out(Gf1::RegisterSelectPort, reg);
        // The low byte has to go first, since the high byte commits the word.
        Out(Gf1::DataLowPort, static_cast<uint8_t>(value));
        Out(Gf1::DataHighPort, static_cast<uint8_t>(value >> 8));
    }
    uint8_t Read8(uint8_t reg) {
        Out(Gf1::RegisterSelectPort, reg | gf1::ReadFlag);
        return In(Gf1::DataHighPort);
    }
    uint16_t Read16(uint8_t reg) {
        Out(Gf1::RegisterSelectPort, reg | gf1::ReadFlag);
        const uint8_t low = In(Gf1::DataLowPort);
        return static_cast<uint16_t>(low | In(Gf1::DataHighPort) << 8);
    }
    // A sample address into a high/low register pair (bits 19..7, 6..0).
    void WriteAddress(uint8_t highReg, uint32_t address) {
        // Address 12345h splits into 0246h and 8A00h. The low register's number directly follows
        // the high one's.
        Write16(highReg, static_cast<uint16_t>(address >> 7));
        Write16(static_cast<uint8_t>(highReg + 1), static_cast<uint16_t>((address & 0x7F) << 9));
    }
    void SetDramAddress(uint32_t address) {
        Write16(gf1::DramAddressLow, static_cast<uint16_t>(address));
        Write8(gf1::DramAddressHigh, static_cast<uint8_t>(address >> 16));
    }
    void Poke(uint32_t address, uint8_t value) {
        // The address is set for each byte because the card does not step it after a data access.
        SetDramAddress(address);
        Out(Gf1::DramDataPort, value);
    }
    uint8_t Peek(uint32_t address) {
        SetDramAddress(address);
        return In(Gf1::DramDataPort);
    }

private:
    PortBus& bus_;
    uint16_t base_;
};

}  // namespace pc
