// The player's globals: song position, speed and tempo, tick bookkeeping,
// the show's row clock and the flag words.
#pragma once
#include <cstdint>

namespace music {

constexpr int MaxInstruments = 99;

// PlayerFlags bits of the sequencer; the output drivers own the other bits.
constexpr uint16_t BreakPending = 0x0008;      // C or B in the row being parsed
constexpr uint16_t PortamentoCell = 0x0080;    // the cell has a note and command G
constexpr uint16_t FirstTickPending = 0x0100;  // no tick has run since the row was read
constexpr uint16_t InstrumentGiven = 0x0200;   // the cell names an instrument

// LoopFlags bits.
constexpr uint8_t LoopStartSet = 0x01;
constexpr uint8_t LoopRequested = 0x02;  // the row just parsed asks to loop
constexpr uint8_t LoopCounting = 0x04;   // LoopCount has been loaded

// The C2 speeds, wrapped so that the table can start filled with 8363.
struct C2SpeedTable {
    uint16_t Entry[MaxInstruments];
    uint16_t& operator[](int instrument) { return Entry[instrument]; }
};

extern uint16_t ModuleBase;  // paragraph address of the loaded module
extern uint16_t OrderCount;
extern uint8_t InstrumentCount;  // as the header gives it
extern uint8_t ChannelCount;     // per-tick work covers channels 0 .. ChannelCount - 1
extern C2SpeedTable InstrumentC2Speed;
extern uint16_t Speed;  // ticks per row
extern uint16_t TicksPerSecond;
extern uint16_t MixRate;  // output samples per second per side
extern uint16_t SamplesPerTick;
extern uint16_t SamplesLeftInTick;
extern uint16_t TicksLeftInRow;
// Rows started since the program began; read by the show from its main flow
// while an interrupt may write it, always as one 16-bit access.
extern volatile uint16_t RowCounter;
extern uint16_t NextOrder;       // the order entry after the one being played
extern uint16_t PatternPointer;  // paragraph of the pattern, relative to ModuleBase
extern uint16_t PatternOffset;   // the next row's packed data within the pattern
extern uint8_t Row;
extern uint16_t RowStartOffset;
extern uint16_t RowStartPattern;  // absolute paragraph
extern uint16_t LoopRowOffset;
extern uint16_t LoopPattern;  // relative to ModuleBase
extern uint8_t LoopRow;
extern uint8_t LoopCount;
extern uint8_t LoopFlags;
extern uint16_t PlayerFlags;

// Instruments that cells can name: the header's count, limited to the table.
inline int UsableInstrumentCount() { return InstrumentCount < MaxInstruments ? InstrumentCount : MaxInstruments; }

}  // namespace music
