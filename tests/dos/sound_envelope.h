// Loudness envelopes of recorded sound, and how well two of them line up:
// for holding DOSBox's recording of the show against the emulated PC's.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace dos_test {

constexpr double EnvelopeWindowSeconds = 0.05;

// The RMS of each 50 ms window of a PCM WAV file (8-bit unsigned or 16-bit
// signed, mono or stereo, any rate), of full scale, the first window
// starting `skipSeconds` into the sound. Empty when the file cannot be read.
std::vector<double> WavEnvelope(const std::string& path, double skipSeconds = 0);

// The seconds of sound in the first `fileBytes` bytes of the WAV file at
// `path` (a recorder's file seen while it was being written); -1 when the
// file cannot be read or those bytes end before the sound starts.
double WavSecondsIn(const std::string& path, size_t fileBytes);

struct Alignment {
    long offset = 0;          // windows by which `later` runs behind `earlier`
    double correlation = -1;  // Pearson's, over the overlap
};

// The offset in [0, maxOffset] at which `later` (from the offset on) best
// matches `earlier` (from 0 on), over at most `length` windows of both.
Alignment BestAlignment(const std::vector<double>& earlier, const std::vector<double>& later, long maxOffset,
                        size_t length);

// The best offsets of consecutive pieces of `later`, each `piece` windows of
// it matched against `earlier` within `slack` windows of `around`.
std::vector<Alignment> PieceAlignments(const std::vector<double>& earlier, const std::vector<double>& later,
                                       long around, long slack, size_t piece);

}  // namespace dos_test
