/*
 * Defines the player's shared globals with the values they hold before a module is loaded; the
 * sequencer state, pitch code and mixer meet here.
 */
#include "music/player_state.h"

#include "platform/program_data.h"

namespace music {

namespace {

constexpr uint16_t DefaultC2Speed = 8363;

constexpr C2SpeedTable DefaultC2Speeds() {
    C2SpeedTable table{};
    for (uint16_t& speed : table.Entry) speed = DefaultC2Speed;
    return table;
}

}  // namespace

PROGRAM_STATE uint16_t ModuleBase;
PROGRAM_STATE uint16_t OrderCount;
PROGRAM_STATE uint8_t InstrumentCount;
PROGRAM_STATE uint8_t ChannelCount;
// Starts at 8363 because NotePeriod turns a C2 speed of 0 into the longest period, 65,535.
PROGRAM_STATE C2SpeedTable InstrumentC2Speed = DefaultC2Speeds();
// With 50 ticks per second, 6 ticks make a row of 0.12 seconds.
PROGRAM_STATE uint16_t Speed = 6;
PROGRAM_STATE uint16_t TicksPerSecond = 50;
// PeriodToStep divides by this, so it must not become 0.
PROGRAM_STATE uint16_t MixRate = 22222;
PROGRAM_STATE uint16_t SamplesPerTick;
// At 0, the next mixing step runs a tick before it mixes a frame.
PROGRAM_STATE uint16_t SamplesLeftInTick;
PROGRAM_STATE uint16_t TicksLeftInRow;
PROGRAM_STATE volatile uint16_t RowCounter;
PROGRAM_STATE uint16_t NextOrder;
PROGRAM_STATE uint16_t PatternPointer;
PROGRAM_STATE uint16_t PatternOffset;
PROGRAM_STATE uint8_t Row;
PROGRAM_STATE uint16_t RowStartOffset;
PROGRAM_STATE uint16_t RowStartPattern;
PROGRAM_STATE uint16_t LoopRowOffset;
PROGRAM_STATE uint16_t LoopPattern;
PROGRAM_STATE uint8_t LoopRow;
PROGRAM_STATE uint8_t LoopCount;
PROGRAM_STATE uint8_t LoopFlags;
PROGRAM_STATE uint16_t PlayerFlags;

}  // namespace music
