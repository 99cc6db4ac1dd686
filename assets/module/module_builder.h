// From a score to a complete module: samples synthesised and encoded,
// patterns laid out, header values taken over.
#pragma once
#include <cstddef>

#include "assets/module/s3m_module.h"
#include "assets/module/s3m_writer.h"
#include "assets/module/score.h"

namespace module_generator {

// Bytes that a software mixer running at `mixRate` may read past a sample's
// end when the slowest tempo of the song is `slowestTempo`: up to 256 plus
// one tick's worth of output samples.
size_t OverrunBytes(int slowestTempo, int mixRate);

Module BuildModule(const Score& score);

}  // namespace module_generator
