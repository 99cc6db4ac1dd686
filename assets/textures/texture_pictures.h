// The two 128 x 128 texture pictures, in the RIX3 format.
//
// TexturePicture1 (a dark blue, streaky texture in colour group 0) has no
// array of its own: it is the load-time content of the Texture's storage
// (surfaces/texture.cpp includes the generated texture_picture1.inc).
#pragma once
#include <cstdint>

namespace assets {

constexpr int TexturePictureBytes = 10 + 768 + 128 * 128;  // 17,162

// A shaded grey ball (group 0) centred near column 48, row 46, with smaller
// balls (group 2) and pipes (group 1) on a blue-purple ground (group 5).
// Palette group 6 runs from dark orange through gold to white: the faces
// show it.
extern const uint8_t TexturePicture2[TexturePictureBytes];

}  // namespace assets
