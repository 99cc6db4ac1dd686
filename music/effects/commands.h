// The effect commands by number, and their dispatch.
#pragma once
#include <cstdint>

namespace music {

namespace Command {
constexpr uint8_t SetSpeed = 1;                // A
constexpr uint8_t JumpToOrder = 2;             // B
constexpr uint8_t PatternBreak = 3;            // C
constexpr uint8_t VolumeSlide = 4;             // D
constexpr uint8_t SlideDown = 5;               // E
constexpr uint8_t SlideUp = 6;                 // F
constexpr uint8_t TonePortamento = 7;          // G
constexpr uint8_t Vibrato = 8;                 // H
constexpr uint8_t Arpeggio = 10;               // J
constexpr uint8_t VibratoVolumeSlide = 11;     // K
constexpr uint8_t PortamentoVolumeSlide = 12;  // L
constexpr uint8_t SampleOffset = 15;           // O
constexpr uint8_t Retrigger = 17;              // Q
constexpr uint8_t Special = 19;                // S
constexpr uint8_t SetTempo = 20;               // T
}  // namespace Command

// The work of a command when its cell is read, with the cell's raw info byte.
void RunCommandTickZero(int channel, uint8_t command, uint8_t info);

// The work of the channel's Effect on a tick.
void RunCommandTick(int channel);

}  // namespace music
