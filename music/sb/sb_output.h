// The Sound Blaster and Sound Blaster Pro output: what MusicCall's
// initialise, start, stop, poll and set amplification do on these cards.
#pragma once

namespace music {

// After DeviceKind, StereoOutput, DevicePort, DeviceIrq and RateIndex have
// been set: MixRate, the Pro's mixer register, the buffers and tables, the
// DSP. Returns true on failure (no memory, or no DSP answering).
bool SbInitialise();

// Whether set-up found its memory; start, poll and the table rebuilding do
// nothing without it.
bool SbBuffersReady();

// After the first row and SetTickLength: mixes the whole buffer, takes the
// card's IRQ and starts the transfer.
void SbStartOutput();

// After the IRQ vector has been given back: releases the DMA channel and
// resets the DSP to its state after set-up.
void SbStopOutput();

// Poll: mixes from FillPosition up to where the DMA controller reads.
void SbFill();

// Both tables again, from Amplification.
void SbBuildTables();

}  // namespace music
