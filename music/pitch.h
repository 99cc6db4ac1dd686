// Notes, periods and the software mixer's step.
#pragma once
#include <cstdint>

namespace music {

// Periods of C .. B in the lowest octave, for a C2 speed of 8363.
inline constexpr uint16_t PeriodTable[12] = {1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 907};

constexpr uint8_t NoNote = 0xFF;
constexpr uint8_t NoteOff = 0xFE;

// A note byte with a semitone the period table has (0..11).
bool IsPlayableNote(uint8_t note);

// The period of a note on the channel's instrument into TargetPeriod and,
// unless the cell is a tone portamento, into Period and the pitch too. A
// period beyond 16 bits (or a C2 speed of 0) is held at 65,535; an
// unplayable note changes nothing.
void NoteToPeriod(int channel, uint8_t note);

// Step of the software mixer for a period at MixRate, 16.16.
void PeriodToStep(int channel, uint16_t period);

// The sounding pitch, without changing Period.
void ApplyPitch(int channel, uint16_t period);

}  // namespace music
