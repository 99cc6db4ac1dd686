// Host side of the generators: the two texture pictures.
#pragma once
#include "assets/textures/rix_writer.h"

namespace textures {

struct TexturePicture {
    Picture picture;
    Palette palette{};
};

// Dark blue streaks in colour group 0; group 1 holds the crawlers' bright
// marks (levels 1..3).
TexturePicture MakeTexturePicture1();

// A grey ball, smaller balls and pipes on a blue-purple ground.
TexturePicture MakeTexturePicture2();

}  // namespace textures
