// Loading an S3M module that lies in conventional memory.
#pragma once
#include <cstdint>

namespace music {

// Loads the module at paragraph `moduleSegment`: the player's counts, speed
// and tempo, the channel settings, the instruments' C2 speeds, and the song
// position at the first pattern of the order list. Clears the loop words of
// every unlooped instrument in the module itself. Returns false for success,
// true when the order list ends before it names a pattern (the song
// position is then left as it was).
bool LoadModule(uint16_t moduleSegment);

}  // namespace music
