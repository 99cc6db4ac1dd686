// The Gravis UltraSound output: what MusicCall's initialise, start and stop
// do on this card. Poll has nothing to do: the card's timer runs the ticks.
#pragma once

namespace music {

// After DeviceKind, DevicePort and DeviceIrq have been set: resets the card
// and hands the sequencer the card's voice operations. Never fails.
bool GusInitialise();

// After the first row and SetTickLength: takes DeviceIrq and starts the
// timer at TicksPerSecond.
void GusStartOutput();

// After the IRQ vector has been given back: timer off, voices stopped.
void GusStopOutput();

}  // namespace music
