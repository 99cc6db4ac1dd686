// The setup menu's answers, which start-up hands to the music system.
#pragma once
#include <cstdint>

#include "music/music_call.h"

namespace show {

constexpr uint8_t SoundBlaster = music::MusicDevice::SoundBlaster;
constexpr uint8_t SoundBlasterPro = music::MusicDevice::SoundBlasterPro;
constexpr uint8_t GravisUltrasound = music::MusicDevice::GravisUltrasound;
constexpr uint8_t NoSound = 0xFF;

extern uint8_t DeviceCode;   // NoSound until the menu answers
extern uint16_t DevicePort;  // 0 when no sound is chosen
extern uint8_t DeviceIrq;

// Selects 20,000 Hz, the sixth entry of the music system's rate table.
constexpr uint8_t MixRateIndex = 5;

}  // namespace show
