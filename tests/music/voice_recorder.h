// Hardware voice operations that only record their calls, for the tests of
// what the sequencer and the effects send to a card's voices.
#pragma once
#include <string>
#include <vector>

namespace music_test {

// Installs the recorder and clears the record.
void InstallVoiceRecorder();

// Every call since, as "Name voice value" (or "Name value", "Name").
const std::vector<std::string>& RecordedVoiceCalls();
void ClearRecordedVoiceCalls();

// The periods sent to one voice's SetFrequency, in order.
std::vector<int> SentPeriods(int voice);

// The card level that the recorder gives a volume.
int RecorderLevel(int volume);

}  // namespace music_test
