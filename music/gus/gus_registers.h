// The GF1's ports, as offsets from DevicePort, and the register numbers and
// values that the driver uses.
#pragma once
#include <cstdint>

namespace music::gus {

// Ports.
constexpr uint16_t MixControlPort = 0x000;
constexpr uint16_t IrqStatusPort = 0x006;
constexpr uint16_t TimerIndexPort = 0x008;
constexpr uint16_t TimerDataPort = 0x009;
constexpr uint16_t VoiceSelectPort = 0x102;
constexpr uint16_t RegisterSelectPort = 0x103;
constexpr uint16_t DataWordPort = 0x104;
constexpr uint16_t DataBytePort = 0x105;
constexpr uint16_t DramDataPort = 0x107;

// Voice registers, acting on the selected voice.
constexpr uint8_t VoiceControl = 0x00;
constexpr uint8_t FrequencyControl = 0x01;
constexpr uint8_t LoopStartHigh = 0x02;
constexpr uint8_t EndHigh = 0x04;
constexpr uint8_t RampRate = 0x06;
constexpr uint8_t RampStart = 0x07;
constexpr uint8_t RampEnd = 0x08;
constexpr uint8_t CurrentVolume = 0x09;
constexpr uint8_t CurrentAddressHigh = 0x0A;
constexpr uint8_t CurrentAddressLow = 0x0B;
constexpr uint8_t PanPosition = 0x0C;
constexpr uint8_t RampControl = 0x0D;

// Global registers.
constexpr uint8_t ActiveVoices = 0x0E;
constexpr uint8_t DramDmaControl = 0x41;
constexpr uint8_t DramAddressLow = 0x43;
constexpr uint8_t DramAddressHigh = 0x44;
constexpr uint8_t TimerControl = 0x45;
constexpr uint8_t Timer1Count = 0x46;
constexpr uint8_t SamplingControl = 0x49;
constexpr uint8_t ResetRegister = 0x4C;

// A register is read through its number + 0x80.
constexpr uint8_t ReadOf(uint8_t reg) { return static_cast<uint8_t>(reg + 0x80); }
constexpr uint8_t VoiceIrqSource = 0x8F;  // read only

// Voice control and ramp control values.
constexpr uint8_t Stopped = 0x03;         // stopped bit and stop bit
constexpr uint8_t RampHasStopped = 0x01;  // ramp control, on read
constexpr uint8_t RampUp = 0x00;
constexpr uint8_t RampDown = 0x40;
constexpr uint8_t LoopedVoice = 0x08;  // forward loop, 8-bit data
constexpr uint8_t OneShotVoice = 0x00;
constexpr uint8_t StandardRampRate = 0x3F;

// Timer.
constexpr uint8_t Timer1InterruptOn = 0x04;
constexpr uint8_t TimerInterruptsOff = 0x00;
constexpr uint8_t Timer1Interrupted = 0x04;  // interrupt status bit
constexpr uint8_t TimerControlIndex = 0x04;
constexpr uint8_t StartTimer1 = 0x01;

// Reset register.
constexpr uint8_t HoldInReset = 0x00;
constexpr uint8_t Run = 0x01;
constexpr uint8_t RunWithOutputAndInterrupts = 0x07;

// Mix control.
constexpr uint8_t OutputOnLatchesOff = 0x01;  // line input off, output on
constexpr uint8_t OutputOnLatchesOn = 0x09;   // and the card's IRQ reaches the bus

constexpr uint8_t SixteenActiveVoices = 0xCF;
constexpr int CardVoices = 32;

}  // namespace music::gus
