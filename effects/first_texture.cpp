/*
 * Rebuilds the Texture from a picture lying in its own storage, overwriting the start of the
 * RgbBuffer on the way.
 */
#include "effects/first_texture.h"

#include <cstring>

#include "surfaces/rgb_buffer.h"
#include "surfaces/rix_image.h"
#include "surfaces/texture.h"

namespace effects {

// The copy must reach the picture's last pixel and still fit the RgbBuffer.
static_assert(surfaces::RixPixelOffset + surfaces::TexturePicturePixels <= FirstTextureCopyBytes);
static_assert(FirstTextureCopyBytes <= surfaces::RgbBufferBytes);

void PrepareFirstTexture() {
    std::memcpy(surfaces::RgbBuffer, surfaces::Texture, FirstTextureCopyBytes);
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(surfaces::RgbBuffer);
    surfaces::LoadTexturePalette(picture.palette);
    surfaces::UpsampleTexture(picture.pixels);
}

}  // namespace effects
