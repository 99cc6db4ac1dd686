#include "music/channel_state.h"
#include "music/effects/channel_effects.h"
#include "music/effects/sequencing_commands.h"

namespace music {

namespace {

constexpr uint8_t PatternLoop = 0xB;
constexpr uint8_t NoteCut = 0xC;
constexpr uint8_t NoteDelay = 0xD;
constexpr uint8_t PatternDelay = 0xE;

}  // namespace

void SpecialTickZero(int channel, uint8_t info) {
    switch (info >> 4) {
        case PatternLoop: PatternLoopTickZero(info & 0x0F); break;
        case NoteDelay: NoteDelayTickZero(channel); break;
        default: break;
    }
}

// Dispatches on the remembered parameter, which also holds the countdowns
// of SC and SD.
void SpecialTick(int channel) {
    switch (ChannelState.EffectParam[channel] >> 4) {
        case NoteCut: NoteCutTick(channel); break;
        case NoteDelay: NoteDelayTick(channel); break;
        case PatternDelay: PatternDelayTick(channel); break;
        default: break;
    }
}

}  // namespace music
