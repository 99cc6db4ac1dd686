// The tweaked 320 x 400 unchained mode and the presentation of the RgbBuffer
// in it: each picture row becomes a red, a green and a blue scanline drawn
// from the palette's three 64-level ramps, each column two screen columns.
#pragma once
#include <cstdint>

namespace display {

constexpr uint16_t Page0Base = 0x0000;
constexpr uint16_t Page1Base = 0x7D00;
constexpr int ScanlineBytes = 80;  // per plane
constexpr uint8_t GreenRampBase = 0x40;
constexpr uint8_t BlueRampBase = 0x80;

// The page that the next presentation writes: 0 or 1.
extern uint16_t PageIndex;
// The start address that the frame timer shows from its next retrace on:
// the page finished last. One 16-bit store, read by the interrupt.
extern volatile uint16_t DisplayStart;
// Frames presented since start, for those who watch the program run.
extern uint32_t PresentedFrames;

// Sequencer and CRTC registers go out as one 16-bit write: index in the
// low byte, value in the high byte.
constexpr uint16_t RegisterWrite(uint8_t index, uint8_t value) { return static_cast<uint16_t>(value << 8 | index); }
constexpr uint8_t MapMaskRegister = 0x02;

void SetVideoMode();
void PresentFrame();

// Waits for input status 1 bit 3 (retrace in progress) to be set.
void WaitForRetrace();

}  // namespace display
