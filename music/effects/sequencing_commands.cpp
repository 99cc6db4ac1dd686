#include "music/effects/sequencing_commands.h"

#include "music/channel_state.h"
#include "music/hardware_voices.h"
#include "music/player_state.h"
#include "music/sequencer.h"

namespace music {

uint16_t TempoTicksPerSecond(uint8_t tempo) { return static_cast<uint16_t>(tempo * 50 / 125); }

void SetSpeedTickZero(int channel, uint8_t info) {
    Speed = info;  // 0 holds the song on this row
    ChannelState.Effect[channel] = 0;
    SetTickLength();
}

void JumpToOrderTickZero(int channel, uint8_t info) {
    NextOrder = info;
    PlayerFlags |= BreakPending;
    ChannelState.Effect[channel] = 0;
}

void PatternBreakTickZero(int channel) {
    // The info byte is not used: the next pattern always starts at row 0.
    PlayerFlags |= BreakPending;
    ChannelState.Effect[channel] = 0;
}

void SetTempoTickZero(uint8_t info) {
    const uint16_t ticksPerSecond = TempoTicksPerSecond(info);
    // T00..T02 would give no ticks at all, and a tick length could not be
    // computed from them: such a tempo is ignored.
    if (ticksPerSecond == 0) return;
    TicksPerSecond = ticksPerSecond;
    SetTickLength();
    if (HardwareVoicesInstalled()) HardwareVoices().SetTimer(TicksPerSecond);
}

void PatternLoopTickZero(uint8_t count) {
    if (count == 0) {
        LoopRowOffset = RowStartOffset;
        LoopPattern = static_cast<uint16_t>(RowStartPattern - ModuleBase);
        LoopRow = Row;
        LoopFlags |= LoopStartSet;
        return;
    }
    LoopFlags |= LoopRequested;
    if (!(LoopFlags & LoopCounting)) {
        LoopCount = static_cast<uint8_t>(count + 1);
        LoopFlags |= LoopCounting;
    }
}

void PatternDelayTick(int channel) {
    const int repeats = (ChannelState.EffectParam[channel] & 0x0F) + 1;
    TicksLeftInRow = static_cast<uint16_t>(TicksLeftInRow * repeats);
    ChannelState.Effect[channel] = 0;
}

}  // namespace music
