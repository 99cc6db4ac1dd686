/*
 * Fills a VoiceOperations table with functions that each add one line of text to a shared list,
 * which tests compare directly or search for periods. The list and the level table last for the
 * whole program, so calls pile up until they are cleared.
 */
#include "tests/music/voice_recorder.h"

#include <cstdio>

#include "music/hardware_voices.h"

namespace music_test {

namespace {

std::vector<std::string> Calls;
uint16_t Levels[65];

// An argument of -1 means absent, so b is tested first and a only when b is missing.
void Record(const char* name, int a = -1, int b = -1) {
    char text[64];
    if (b >= 0) {
        std::snprintf(text, sizeof text, "%s %d %d", name, a, b);
    } else if (a >= 0) {
        std::snprintf(text, sizeof text, "%s %d", name, a);
    } else {
        std::snprintf(text, sizeof text, "%s", name);
    }
    Calls.emplace_back(text);
}

}  // namespace

int RecorderLevel(int volume) { return 1000 + volume; }

void InstallVoiceRecorder() {
    // Volumes run from 0 to 64 inclusive, hence 65 entries. Levels 1000 to 1064 cannot be mistaken
    // for plain volumes in the record.
    for (int volume = 0; volume <= 64; ++volume) Levels[volume] = static_cast<uint16_t>(RecorderLevel(volume));
    music::VoiceOperations operations{};
    operations.ApplyRow = [] { Record("ApplyRow"); };
    operations.SetTimer = [](uint16_t rate) { Record("SetTimer", rate); };
    operations.SetFrequency = [](uint8_t voice, uint16_t period) { Record("SetFrequency", voice, period); };
    operations.SetVolume = [](uint8_t voice, uint16_t level) { Record("SetVolume", voice, level); };
    operations.StartVoice = [](uint8_t voice, uint8_t instrument) { Record("StartVoice", voice, instrument); };
    operations.StopVoice = [](uint8_t voice) { Record("StopVoice", voice); };
    operations.Upload = [] { Record("Upload"); };
    operations.SetPan = [](uint8_t voice, uint8_t pan) { Record("SetPan", voice, pan); };
    operations.VolumeLevels = &Levels;
    music::InstallHardwareVoices(operations);
    // Comes last, so calls made during the installation are dropped too.
    Calls.clear();
}

const std::vector<std::string>& RecordedVoiceCalls() { return Calls; }

void ClearRecordedVoiceCalls() { Calls.clear(); }

std::vector<int> SentPeriods(int voice) {
    std::vector<int> periods;
    for (const std::string& call : Calls) {
        int v = 0;
        int period = 0;
        // Other calls fail to match the name and yield fewer than 2 values.
        if (std::sscanf(call.c_str(), "SetFrequency %d %d", &v, &period) == 2 && v == voice) periods.push_back(period);
    }
    return periods;
}

}  // namespace music_test
