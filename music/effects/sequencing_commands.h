// The commands that steer the song: A, B, C, T, SB and SE.
#pragma once
#include <cstdint>

namespace music {

// Ticks per second for a tempo byte: floor(tempo x 50 / 125).
uint16_t TempoTicksPerSecond(uint8_t tempo);

void SetSpeedTickZero(int channel, uint8_t info);
void JumpToOrderTickZero(int channel, uint8_t info);
void PatternBreakTickZero(int channel);
void SetTempoTickZero(uint8_t info);
void PatternLoopTickZero(uint8_t count);
void PatternDelayTick(int channel);

}  // namespace music
