// The commands that act on one channel: their work when the cell is read
// (TickZero, with the raw info byte) and on the ticks of the row (Tick).
#pragma once
#include <cstdint>

namespace music {

// D, and the volume-slide half of K and L.
void VolumeSlideTickZero(int channel, uint8_t info);
void VolumeSlideTick(int channel);

// E and F.
void SlideDownTick(int channel);
void SlideUpTick(int channel);

// G.
void PortamentoTickZero(int channel, uint8_t info);
void PortamentoTick(int channel);

// H.
void VibratoTickZero(int channel, uint8_t info);
void VibratoTick(int channel);

// After every row's cells: a channel whose row has no vibrato returns to
// Period.
void EndVibrato();

// J.
void ArpeggioTick(int channel);

// O.
void SampleOffsetTickZero(int channel, uint8_t info);

// Q.
void RetriggerTickZero(int channel, uint8_t info);
void RetriggerTick(int channel);

// S, by the high nibble of its parameter.
void SpecialTickZero(int channel, uint8_t info);
void SpecialTick(int channel);

// SC and SD.
void NoteCutTick(int channel);
void NoteDelayTickZero(int channel);
void NoteDelayTick(int channel);

}  // namespace music
