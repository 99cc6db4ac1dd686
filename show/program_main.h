// The program's entry and its one way back to DOS.
#pragma once

namespace show {

// Start-up, the show script, shut-down. Never returns.
[[noreturn]] void ProgramMain();

// Removes the frame timer, stops the music, sets text mode and ends the
// program with return code 0; the key that ended the show stays buffered.
[[noreturn]] void Shutdown();

}  // namespace show
