// Lays the tracks of the score's patterns into cells and numbers the
// patterns in the order list.
#pragma once
#include <vector>

#include "assets/module/s3m_module.h"
#include "assets/module/score.h"

namespace module_generator {

struct Song {
    std::vector<Pattern> patterns;  // those the order list names, numbered by first use
    std::vector<uint8_t> orders;    // ends with two OrderEnd entries
};

// defaultVolumes[slot - 1] is the default volume of each instrument; a new
// note without a volume that a pattern scales gets that volume scaled.
// Throws std::runtime_error for a track that does not fit its pattern, a
// command with no free channel, a note out of range or an unknown pattern.
Song BuildSong(const Score& score, const std::vector<int>& defaultVolumes);

}  // namespace module_generator
