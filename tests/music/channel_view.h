// The fields of one channel that a cell can change, for comparing whole
// channel states in table-driven tests.
#pragma once
#include <ostream>

namespace music_test {

struct ChannelView {
    int instrument;
    int volume;
    int playing;
    int voiceFlags;
    int position;
    int period;
    int targetPeriod;
    int sampleLength;
    int loopEnd;
    int effect;
    int effectParam;

    bool operator==(const ChannelView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ChannelView& view);

ChannelView ViewOf(int channel);
void SetChannel(int channel, const ChannelView& view);

}  // namespace music_test
