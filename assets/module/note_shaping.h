// Shapes the ends of notes for a mixer without volume ramping, where a note
// cut while it still sounds clicks. Per instrument, a note that follows a
// sounding note of the same instrument can glide into it (tone portamento,
// for a legato voice), and a note that is cut can fade out over its last
// rows first (volume slides), so that it is close to silent when the next
// note starts.
#pragma once
#include <cstdint>
#include <vector>

#include "assets/module/s3m_module.h"

namespace module_generator {

struct NoteShape {
    uint8_t glide = 0;    // portamento speed of legato notes; 0: every note restarts
    int releaseRows = 0;  // rows of fade-out before a cut; 0: none
};

// The rows of the song in the order they play, once through the order list,
// up to the row that sets speed 0.
struct PlayedRow {
    int pattern = 0, row = 0;
    int speed = 0;
    double seconds = 0;  // how long the row lasts
};
std::vector<PlayedRow> PlayOrder(const Module& module);

// shapes[slot - 1] for each instrument slot. Throws std::runtime_error when
// a pattern plays more than once (its cells could need two shapes).
void ShapeNoteEnds(Module& module, const std::vector<NoteShape>& shapes);

}  // namespace module_generator
