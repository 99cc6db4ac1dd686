// What a run hands a video file: every retrace's screen and the card's sound
// as it is taken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/audio_ring.h"
#include "pc/display_frame.h"

namespace host {

class VideoRecorder {
public:
    virtual ~VideoRecorder() = default;
    // At every retrace: `frame.retrace` counts them from 1.
    virtual void AddPicture(const pc::DisplayFrame& frame) = 0;
    // Interleaved frames of the card, `newest` the time the last of them
    // starts to sound.
    virtual void AddSound(const int16_t* samples, size_t count, const pc::AudioFormat& format, pc::Time newest) = 0;
    // False when anything could not be encoded or written.
    virtual bool Close(std::string& error) = 0;
};

}  // namespace host
