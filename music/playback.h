// The functions of MusicCall that reach the output device: each does the
// part that both drivers share and passes the rest to the driver that
// DeviceKind picks from one table: the Sound Blaster family's in music/sb/,
// the Gravis UltraSound's in music/gus/.
#pragma once
#include <cstdint>

namespace music {

// Function 1. Returns true on failure; a kind without a driver fails.
bool InitialiseDevice(uint8_t deviceCode, uint16_t port, uint8_t irq, uint8_t rateIndex);

// Function 2: unmasks IRQ 0..7, then, once, the first row and the device's
// output. Does nothing at all on a Sound Blaster whose set-up found no
// memory.
void StartPlayback();

// Function 3.
void StopPlayback();

// Function 4.
void PollDevice();

// Function 10.
void SetAmplification(uint8_t amplification);

}  // namespace music
