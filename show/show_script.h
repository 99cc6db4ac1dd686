// The show's timeline: a table of events, each setting scene parameters and
// then waiting for a display-frame count or a music row.
#pragma once
#include <cstdint>

namespace show {

// Index of the last event run; -1 before the first.
extern volatile int16_t CurrentEvent;

void RunShowScript();

}  // namespace show
