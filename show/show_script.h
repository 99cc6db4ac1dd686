// The show's timeline: a table of events, each a wait (for a music row or
// a number of display frames) and the parameter changes made once it returns.
#pragma once
#include <cstdint>

namespace show {

enum class WaitKind : uint8_t { Row, Frames };

struct ShowEvent {
    WaitKind wait;
    uint16_t until;  // the row, or the number of display frames
    void (*then)();
};

constexpr int ShowEventCount = 21;
extern const ShowEvent ShowScript[ShowEventCount];

// Index of the last event run; -1 before the first.
extern volatile int16_t CurrentEvent;

// Runs every event in order, then ends the program. Never returns.
[[noreturn]] void RunShowScript();

}  // namespace show
