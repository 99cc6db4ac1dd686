/*
 * Takes a module over into the player's state, reading its header first, then the channel settings
 * and instruments, and finally placing the song at its first pattern. ModuleBase and the two
 * counts come first because the later lookups build on them. Hardware voices are set up last,
 * since the upload reads the loop words that ReadInstruments has cleared.
 */
#include "music/module/module_loader.h"

#include "music/channel_state.h"
#include "music/effects/sequencing_commands.h"
#include "music/hardware_voices.h"
#include "music/module/module_layout.h"
#include "music/module/order_list.h"
#include "music/player_state.h"
#include "platform/memory.h"

namespace music {

namespace {

constexpr uint8_t DisabledChannel = 0x80;
constexpr uint8_t FirstRightSetting = 8;  // settings 0..7 are left, 8..15 right
constexpr uint8_t DefaultTempo = 125;
constexpr uint8_t LeftPan = 3;
constexpr uint8_t RightPan = 12;

void ReadSpeedAndTempo() {
    Speed = ModuleByte(InitialSpeedOffset);
    TicksPerSecond = TempoTicksPerSecond(ModuleByte(InitialTempoOffset));
    // A tempo below 3 would give no ticks at all; the format's default
    // stands in for it.
    if (TicksPerSecond == 0) TicksPerSecond = TempoTicksPerSecond(DefaultTempo);
}

void ReadChannelSettings() {
    ChannelCount = 0;
    for (int slot = 0; slot < ChannelSlots; ++slot) {
        ChannelState.Enabled[slot] = 0;
        const uint8_t setting = ModuleByte(static_cast<uint16_t>(ChannelSettingsOffset + slot));
        if (setting == UnusedChannel) continue;
        // A disabled channel still counts: 0x88 raises ChannelCount, leaves Enabled at 0 and,
        // without its top bit, is 8, the right side.
        ++ChannelCount;
        if (!(setting & DisabledChannel)) ChannelState.Enabled[slot] = 1;
        ChannelState.PanSide[slot] = (setting & 0x7F) >= FirstRightSetting ? 1 : 0;
    }
}

// The mixer takes a loop end of 0 as "no loop".
void ReadInstruments() {
    for (int instrument = 0; instrument < UsableInstrumentCount(); ++instrument) {
        const uint16_t header = InstrumentHeader(static_cast<uint8_t>(instrument));
        InstrumentC2Speed[instrument] = platform::ReadFar16({header, C2SpeedOffset});
        if (!(platform::ReadFar8({header, InstrumentFlagsOffset}) & LoopedFlag)) {
            // Equal loop words also make GusUpload choose a one-shot voice.
            platform::WriteFar16({header, LoopStartOffset}, 0);
            platform::WriteFar16({header, LoopEndOffset}, 0);
        }
    }
}

void SetUpHardwareVoices() {
    const VoiceOperations& voices = HardwareVoices();
    voices.Upload();
    for (int voice = 0; voice < ChannelSlots; ++voice) {
        voices.SetPan(static_cast<uint8_t>(voice), ChannelState.PanSide[voice] ? RightPan : LeftPan);
    }
}

}  // namespace

bool LoadModule(uint16_t moduleSegment) {
    ModuleBase = moduleSegment;
    OrderCount = ModuleWord(OrderCountOffset);
    InstrumentCount = ModuleByte(InstrumentCountOffset);
    ReadSpeedAndTempo();
    ReadChannelSettings();
    ReadInstruments();

    const int32_t first = FindPatternEntry(0);
    // By now the counts, speed, channel settings and loop words have already changed; just the
    // song position and the card are left alone.
    if (first == NoPatternFound) return true;
    PatternPointer = PatternPointerOf(OrderEntry(static_cast<uint16_t>(first)));
    // One past the entry in use, where AdvanceOrder looks next; for a list 0xFE, 0x02 this is 2.
    NextOrder = static_cast<uint16_t>(first + 1);
    PatternOffset = FirstRowOffset;
    Row = 0;

    if (HardwareVoicesInstalled()) SetUpHardwareVoices();
    return false;
}

}  // namespace music
