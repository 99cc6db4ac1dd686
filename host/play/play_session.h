// trichrome-play's run: the module on the emulated PC, through the
// program's own music system and the emulated card, with a small program
// entry that does what the show does with MusicCall.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/play/play_options.h"
#include "host/play/song_position.h"
#include "pc/audio_ring.h"

namespace play {

struct PlayResult {
    std::vector<RowStart> rows;  // every row started within the sound played
    uint64_t frames = 0;         // of sound played
    double frameRate = 0;        // frames a second
    std::string error;           // empty when the run went as it should
    int errorStatus = 1;         // the exit status that the error calls for
};

// How the card's samples are heard: 8 bits for the Sound Blaster family,
// 16 for the GUS.
struct SoundFormat {
    double sampleRate;
    int channels;
    int bits;
};

SoundFormat HeardFormat(const pc::AudioOutput& output);

// Receives the card's samples (interleaved in stereo) as they are heard,
// up to the end of the run.
using SoundSink = std::function<void(const int16_t* samples, size_t count, const SoundFormat& format)>;

PlayResult PlayModule(const std::vector<uint8_t>& module, const PlayOptions& options, const SoundSink& sink);

}  // namespace play
