/*
 * Defines the namespace-wide variables that describe the output device and its playback;
 * Amplification alone is given an initial value here.
 */
#include "music/driver_state.h"

#include "platform/program_data.h"

namespace music {

PROGRAM_STATE uint8_t DeviceKind;
PROGRAM_STATE bool StereoOutput;
PROGRAM_STATE uint16_t DevicePort;
PROGRAM_STATE uint8_t DeviceIrq;
PROGRAM_STATE uint8_t RateIndex;
PROGRAM_STATE uint8_t Amplification = DefaultAmplification;
PROGRAM_STATE bool PlaybackStarted;
PROGRAM_STATE InterruptSlot DeviceVectorSlot;
PROGRAM_STATE TimerCallbackRecord TimerCallback;

}  // namespace music
