/*
 * Counts ticks into rows and rows into orders. Tick runs the effects that the last parsed row left
 * in ChannelState; when the row's ticks run out, NewRow clears them and parses the next.
 * PatternPointer, PatternOffset and Row hold the place in the song between calls.
 */
#include "music/sequencer.h"

#include "music/channel_state.h"
#include "music/effects/channel_effects.h"
#include "music/effects/commands.h"
#include "music/hardware_voices.h"
#include "music/module/module_layout.h"
#include "music/module/order_list.h"
#include "music/module/row_parser.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "platform/program_data.h"

namespace music {

PROGRAM_STATE RowStartObserver RowStartHook;

void Tick() {
    SamplesLeftInTick = SamplesPerTick;
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (ChannelState.Enabled[channel] == 1 && ChannelState.Effect[channel] != 0) RunCommandTick(channel);
    }
    // Cleared after the commands, so that they still find it set on a row's first tick.
    PlayerFlags &= ~FirstTickPending;
    TicksLeftInRow = static_cast<uint16_t>(TicksLeftInRow - 1);  // a speed of 0 wraps to 65,535
    if (TicksLeftInRow == 0) NewRow();
}

void NewRow() {
    if (RowStartHook) RowStartHook();
    PlayerFlags |= FirstTickPending;
    RowCounter = static_cast<uint16_t>(RowCounter + 1);
    for (int channel = 0; channel < ChannelSlots; ++channel) {
        ChannelState.Effect[channel] = 0;
        ChannelState.ArpeggioStep[channel] = 0;
    }
    TicksLeftInRow = Speed;

    const auto pattern = static_cast<uint16_t>(ModuleBase + PatternPointer);
    // Cleared before parsing, so that the test at the end sees only a break raised since.
    PlayerFlags &= ~BreakPending;
    RowStartOffset = PatternOffset;
    RowStartPattern = pattern;
    uint16_t readOffset = ParseRow(pattern, PatternOffset);
    EndVibrato();
    if (HardwareVoicesInstalled()) HardwareVoices().ApplyRow();
    // Comes before PatternOffset is stored and Row raised, because a jump replaces both.
    ApplyPatternLoop(readOffset);
    PatternOffset = readOffset;

    Row = static_cast<uint8_t>(Row + 1);
    if (Row >= RowsPerPattern || (PlayerFlags & BreakPending)) AdvanceOrder();
}

void SetTickLength() {
    // The remainder is dropped: 22,222 at 50 ticks gives 444 samples. TicksPerSecond must not be
    // 0.
    SamplesPerTick = static_cast<uint16_t>(MixRate / TicksPerSecond);
    SamplesLeftInTick = SamplesPerTick;
    TicksLeftInRow = Speed;
}

void ApplyPatternLoop(uint16_t& readOffset) {
    if (!(LoopFlags & LoopStartSet) || !(LoopFlags & LoopRequested)) return;
    // A count of 3 jumps back twice and ends at the third arrival.
    LoopCount = static_cast<uint8_t>(LoopCount - 1);
    if (LoopCount == 0) {
        LoopFlags = 0;  // the song goes on after the loop-end row
        return;
    }
    LoopFlags &= ~LoopRequested;
    PatternPointer = LoopPattern;
    // LoopRow 0 stores 255, which wraps to 0.
    Row = static_cast<uint8_t>(LoopRow - 1);  // the row increment that follows makes it LoopRow
    readOffset = LoopRowOffset;
}

void StartSequencer() {
    NewRow();
    SetTickLength();
}

}  // namespace music
