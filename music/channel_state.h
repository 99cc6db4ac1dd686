// The per-channel record of the player: one slot for each of the 32 channels
// that pattern data can name, held as parallel arrays.
#pragma once
#include <cstdint>

namespace music {

constexpr int ChannelSlots = 32;

// VoiceFlags: work pending for a hardware-voice driver.
constexpr uint8_t RestartVoice = 0x01;  // a new note: restart from Position at Period
constexpr uint8_t VolumeChanged = 0x02;
constexpr uint8_t StopVoice = 0x04;  // a note-off cell

// VibratoFlags.
constexpr uint8_t VibratoThisRow = 0x01;  // the row has H or K on this channel
constexpr uint8_t PitchDisplaced = 0x02;  // a vibrato step moved the pitch off Period

struct ChannelStateArrays {
    uint8_t Enabled[ChannelSlots];
    uint8_t Playing[ChannelSlots];
    uint8_t VoiceFlags[ChannelSlots];
    uint8_t Volume[ChannelSlots];      // 0..64
    uint8_t Instrument[ChannelSlots];  // counted from 0
    uint16_t PositionFraction[ChannelSlots];
    uint8_t PanSide[ChannelSlots];  // 0 left, 1 right
    uint16_t Position[ChannelSlots];
    uint16_t SampleData[ChannelSlots];  // paragraph of the sample bytes
    uint16_t SampleLength[ChannelSlots];
    uint16_t TargetPeriod[ChannelSlots];
    uint8_t Effect[ChannelSlots];  // 0 none, 1..26 the commands A..Z
    uint8_t EffectParam[ChannelSlots];
    uint8_t VolumeSlideParam[ChannelSlots];
    uint8_t PortaSpeed[ChannelSlots];
    uint8_t VibratoParam[ChannelSlots];  // speed high nibble, depth low nibble
    uint16_t Period[ChannelSlots];
    uint8_t VibratoPosition[ChannelSlots];  // 0..63
    uint8_t ArpeggioStep[ChannelSlots];     // 0..2
    uint8_t RetriggerCountdown[ChannelSlots];
    uint8_t VibratoFlags[ChannelSlots];
    uint16_t LoopStart[ChannelSlots];
    uint16_t LoopEnd[ChannelSlots];  // 0: the sample does not loop
    uint32_t Step[ChannelSlots];     // 16.16 position increment per output sample
};

extern ChannelStateArrays ChannelState;

}  // namespace music
