// The program's computations on fixed inputs, as lines of digests: the image
// pipeline through a few hundred frames of the show's motion, then the
// Sound Blaster Pro mixer through ten seconds of the show's module. The
// host build and the real-mode build (DIGEST.EXE) run the same code, so
// their lines must be the same, byte for byte.
#pragma once

namespace dos_test {

// Called with each line, without its line end.
using LineSink = void (*)(const char* line);

// Runs on a fresh program: its globals as loaded. Needs the platform's DOS
// memory services and the embedded module.
void RunPipelineDigests(LineSink sink);

}  // namespace dos_test
