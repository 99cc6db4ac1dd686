/*
 * Keeps one copy of a driver's table of function pointers. Removing the table nulls the pointers,
 * so callers check HardwareVoicesInstalled before calling through HardwareVoices, as LoadModule
 * does.
 */
#include "music/hardware_voices.h"

#include "platform/program_data.h"

namespace music {

namespace {

PROGRAM_STATE VoiceOperations InstalledVoices;
PROGRAM_STATE bool VoicesInstalled;

}  // namespace

void InstallHardwareVoices(const VoiceOperations& operations) {
    InstalledVoices = operations;
    VoicesInstalled = true;
}

void RemoveHardwareVoices() {
    InstalledVoices = VoiceOperations{};
    VoicesInstalled = false;
}

bool HardwareVoicesInstalled() { return VoicesInstalled; }

const VoiceOperations& HardwareVoices() { return InstalledVoices; }

}  // namespace music
