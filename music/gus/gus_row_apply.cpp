#include "music/channel_state.h"
#include "music/gus/gus_driver.h"
#include "music/gus/gus_ports.h"
#include "music/gus/gus_registers.h"
#include "music/player_state.h"

namespace music {

using namespace gus;

namespace {

constexpr int RampPolls = 20;

bool Enabled(int channel) { return ChannelState.Enabled[channel] == 1; }

bool Has(int channel, uint8_t flags) { return (ChannelState.VoiceFlags[channel] & flags) != 0; }

void Clear(int channel, uint8_t flag) { ChannelState.VoiceFlags[channel] &= static_cast<uint8_t>(~flag); }

// Pass 1: voices that are off, or whose note ends or is replaced, start
// ramping down; the other passes find them quiet.
void TurnDown() {
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (!Enabled(channel) || Has(channel, RestartVoice | StopVoice)) {
            GusSetVolume(static_cast<uint8_t>(channel), GusSilentLevel);
        }
    }
}

// Pass 2: waits, a bounded while, for each ramp down to end, then stops the
// ramp and the voice.
void StopEndingVoices() {
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (!Enabled(channel) || !Has(channel, RestartVoice | StopVoice)) continue;
        Clear(channel, StopVoice);
        const auto voice = static_cast<uint8_t>(channel);
        GusSelectVoice(voice);
        for (int poll = 0; poll < RampPolls; ++poll) {
            if (GusRead8(ReadOf(RampControl)) & RampHasStopped) break;
        }
        GusWriteTwice(RampControl, Stopped);
        GusStopVoice(voice);
    }
}

// Pass 3: the new notes.
void StartNewNotes() {
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (!Enabled(channel) || !Has(channel, RestartVoice)) continue;
        Clear(channel, RestartVoice);
        const auto voice = static_cast<uint8_t>(channel);
        GusSetFrequency(voice, ChannelState.Period[channel]);
        GusStartVoice(voice, ChannelState.Instrument[channel]);
    }
}

// Pass 4: volumes, which also ramp the new notes up.
void ApplyVolumes() {
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (!Enabled(channel) || !Has(channel, VolumeChanged)) continue;
        Clear(channel, VolumeChanged);
        GusSetVolume(static_cast<uint8_t>(channel), GusVolumeTable[ChannelState.Volume[channel]]);
    }
}

}  // namespace

void GusApplyRow() {
    TurnDown();
    StopEndingVoices();
    StartNewNotes();
    ApplyVolumes();
}

}  // namespace music
