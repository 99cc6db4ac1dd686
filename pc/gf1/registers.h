// The GF1's register numbers and how they sit on the data ports: a 16-bit
// register is a word at P+104h/P+105h, an 8-bit one the byte at P+105h.
#pragma once
#include <cstdint>

namespace pc::gf1 {

enum Register : uint8_t {
    // Per voice, acting on the selected voice.
    VoiceControl = 0x00,
    Frequency = 0x01,
    LoopStartHigh = 0x02,
    LoopStartLow = 0x03,
    EndHigh = 0x04,
    EndLow = 0x05,
    RampRate = 0x06,
    RampStart = 0x07,
    RampEnd = 0x08,
    Volume = 0x09,
    AddressHigh = 0x0A,
    AddressLow = 0x0B,
    Pan = 0x0C,
    VolumeControl = 0x0D,
    // Global.
    ActiveVoices = 0x0E,
    VoiceIrqSource = 0x0F,  // read only
    DmaControl = 0x41,
    DramAddressLow = 0x43,
    DramAddressHigh = 0x44,
    TimerControl = 0x45,
    Timer1Count = 0x46,
    Timer2Count = 0x47,
    SamplingControl = 0x49,
    ResetRegister = 0x4C,
};

constexpr uint32_t DramSize = 1u << 20;
constexpr uint8_t ReadFlag = 0x80;  // a read selects the register's number OR 80h

constexpr bool IsVoiceRegister(uint8_t reg) { return reg <= VolumeControl; }

constexpr bool IsWordRegister(uint8_t reg) {
    switch (reg) {
        case Frequency:
        case LoopStartHigh:
        case LoopStartLow:
        case EndHigh:
        case EndLow:
        case Volume:
        case AddressHigh:
        case AddressLow:
        case DramAddressLow: return true;
        default: return false;
    }
}

// A 20-bit sample address split over a register pair: bits 19..7 in the high
// register's bits 12..0, bits 6..0 in the low register's bits 15..9.
constexpr uint16_t AddressHighPart(uint32_t address) { return static_cast<uint16_t>((address >> 7) & 0x1FFF); }
constexpr uint16_t AddressLowPart(uint32_t address) { return static_cast<uint16_t>((address & 0x7F) << 9); }
constexpr uint32_t WithHighPart(uint32_t address, uint16_t high) {
    return (address & 0x7F) | uint32_t{high & 0x1FFFu} << 7;
}
constexpr uint32_t WithLowPart(uint32_t address, uint16_t low) { return (address & ~0x7Fu) | (low >> 9); }

}  // namespace pc::gf1
