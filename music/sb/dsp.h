// The Sound Blaster DSP at DevicePort, and the Pro's mixer. Every wait on
// the card is bounded and gives up silently.
#pragma once
#include <cstdint>

namespace music {

// Waits at most 65,536 status reads for the DSP to take a byte, then writes
// it whether or not the DSP became ready.
void DspWrite(uint8_t value);

// Pulses the reset line and looks for the ready byte 0xAA; false when the
// DSP gives none.
bool DspReset();

// Reset, then speaker on and the time constant; false (and nothing more
// written) when the reset fails.
bool DspResetForPlayback(uint8_t timeConstant);

// Reads the read-buffer status once, which acknowledges the DSP's interrupt.
void DspAcknowledge();

// Sound Blaster Pro mixer register.
void ProMixerWrite(uint8_t index, uint8_t value);

}  // namespace music
