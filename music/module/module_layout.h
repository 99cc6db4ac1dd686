// Where the loaded S3M module keeps what the player reads. The module lies
// in conventional memory at paragraph ModuleBase; offsets are 16-bit and
// wrap within its segment, as real-mode addressing does.
#pragma once
#include <cstdint>

namespace music {

// Module header.
constexpr uint16_t OrderCountOffset = 0x20;
constexpr uint16_t InstrumentCountOffset = 0x22;
constexpr uint16_t InitialSpeedOffset = 0x31;
constexpr uint16_t InitialTempoOffset = 0x32;
constexpr uint16_t ChannelSettingsOffset = 0x40;
constexpr uint16_t OrderListOffset = 0x60;

// Order-list entries that name no pattern.
constexpr uint8_t SkipEntry = 0xFE;
constexpr uint8_t EndOfSong = 0xFF;
constexpr uint8_t UnusedChannel = 0xFF;

// Instrument header.
constexpr uint16_t SampleParagraphOffset = 0x0E;
constexpr uint16_t SampleLengthOffset = 0x10;
constexpr uint16_t LoopStartOffset = 0x14;
constexpr uint16_t LoopEndOffset = 0x18;
constexpr uint16_t DefaultVolumeOffset = 0x1C;
constexpr uint16_t InstrumentFlagsOffset = 0x1F;
constexpr uint16_t C2SpeedOffset = 0x20;
constexpr uint8_t LoopedFlag = 0x01;

// Packed pattern data.
constexpr uint16_t FirstRowOffset = 2;  // after the packed length
constexpr uint8_t RowsPerPattern = 64;

uint8_t ModuleByte(uint16_t offset);
uint16_t ModuleWord(uint16_t offset);

// Order entry `index`; entries at or past OrderCount read as EndOfSong.
uint8_t OrderEntry(uint16_t index);

// Paragraph pointers relative to ModuleBase.
uint16_t InstrumentPointer(uint8_t instrument);
uint16_t PatternPointerOf(uint8_t pattern);

// Absolute paragraph of an instrument's header.
uint16_t InstrumentHeader(uint8_t instrument);

}  // namespace music
