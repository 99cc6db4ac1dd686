#include "music/sb/channel_mixer.h"

#include "music/channel_state.h"
#include "music/driver_state.h"
#include "music/player_state.h"
#include "music/sb/mixer_tables.h"
#include "music/sb/voice_steps.h"
#include "music/volume.h"
#include "platform/program_data.h"

namespace music {

PROGRAM_STATE uint16_t MixBuffer[MixBufferEntries];

namespace {

constexpr uint16_t LongestRun = 1024;
constexpr uint16_t RunMargin = 256;
constexpr uint32_t LoopWrapLimit = 65536;  // subtractions after which a loop that never comes back ends

// How many frames may run before the end is tested again: about as many as
// reach 256 bytes past the end. A step too long to fit that margin goes one
// frame at a time, where the planned run would never move.
uint16_t RunLength(const Voice& voice, uint16_t end, uint16_t framesLeft) {
    const auto whole = static_cast<uint16_t>(voice.step >> 16);
    if (whole == 0) return framesLeft;
    const uint16_t position = WholePosition(voice);
    uint16_t frames = static_cast<uint16_t>(static_cast<uint16_t>(end - position + RunMargin) / whole);
    if (frames == 0 && position < end) frames = 1;
    return frames < framesLeft ? frames : framesLeft;
}

// The whole position after a run, counted on past 0xFFFF: a run moves less
// than 64 KiB, so one that ends below where it began has carried round,
// past any sample's end.
uint32_t PositionAfterRun(uint16_t before, const Voice& voice) {
    const uint16_t after = WholePosition(voice);
    return after < before ? uint32_t{after} + 0x10000u : after;
}

// Takes a position at or past the loop end back by whole loop lengths.
// False when the sample does not loop, or when its loop start lies beyond
// its end and the position never comes back below it.
bool WrapIntoLoop(uint32_t& position, uint16_t loopStart, uint16_t loopEnd) {
    const auto length = static_cast<uint16_t>(loopEnd - loopStart);
    if (loopEnd == 0 || length == 0) return false;
    if (length <= loopEnd) {
        const uint32_t loops = (position - loopEnd) / length + 1;
        position -= loops * length;
        return true;
    }
    for (uint32_t i = 0; i < LoopWrapLimit && position >= loopEnd; ++i)
        position = static_cast<uint16_t>(position - length);
    return position < loopEnd;
}

// One channel over at most LongestRun frames. False when its sample ended.
bool MixPiece(int channel, Voice& voice, uint16_t frames) {
    const uint16_t loopEnd = ChannelState.LoopEnd[channel];
    const uint16_t end = loopEnd != 0 ? loopEnd : ChannelState.SampleLength[channel];
    uint16_t left = frames;
    while (left > 0) {
        const uint16_t n = RunLength(voice, end, left);
        const uint16_t before = WholePosition(voice);
        RunSteps(voice, n);
        uint32_t position = PositionAfterRun(before, voice);
        left = static_cast<uint16_t>(left - n);
        if (position < end) continue;
        if (!WrapIntoLoop(position, ChannelState.LoopStart[channel], loopEnd)) return false;
        voice.position = position << 16 | (voice.position & 0xFFFF);
    }
    return true;
}

Voice VoiceOf(int channel, uint16_t cursor) {
    const int stride = StereoOutput ? 2 : 1;
    const int side = StereoOutput ? (ChannelState.PanSide[channel] & 1) : 0;
    const uint8_t volume = ChannelState.Volume[channel];
    return Voice{
        ChannelState.SampleData[channel],
        uint32_t{ChannelState.Position[channel]} << 16 | ChannelState.PositionFraction[channel],
        ChannelState.Step[channel],
        VolumeTables[volume > MaxVolume ? MaxVolume : volume],
        &MixBuffer[cursor * stride + side],
        stride,
    };
}

void MixChannel(int channel, uint16_t cursor, uint16_t frames) {
    Voice voice = VoiceOf(channel, cursor);
    bool sounding = true;
    for (uint16_t left = frames; left > 0 && sounding;) {
        const uint16_t piece = left < LongestRun ? left : LongestRun;
        sounding = MixPiece(channel, voice, piece);
        left = static_cast<uint16_t>(left - piece);
    }
    ChannelState.Position[channel] = WholePosition(voice);
    ChannelState.PositionFraction[channel] = static_cast<uint16_t>(voice.position);
    if (!sounding) ChannelState.Playing[channel] = 0;
}

}  // namespace

void MixChannels(uint16_t cursor, uint16_t frames) {
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if ((ChannelState.Playing[channel] & ChannelState.Enabled[channel]) == 0) {
            ChannelState.Playing[channel] = 0;
            continue;
        }
        MixChannel(channel, cursor, frames);
    }
}

}  // namespace music
