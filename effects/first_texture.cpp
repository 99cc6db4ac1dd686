#include "effects/first_texture.h"

#include <cstring>

#include "display/rgb_buffer.h"
#include "effects/rix_image.h"
#include "effects/texture.h"

namespace effects {

static_assert(RixPixelOffset + TexturePicturePixels <= FirstTextureCopyBytes);
static_assert(FirstTextureCopyBytes <= display::RgbBufferBytes);

void PrepareFirstTexture() {
    std::memcpy(display::RgbBuffer, Texture, FirstTextureCopyBytes);
    const RixPicture picture = ReadRixPicture(display::RgbBuffer);
    LoadTexturePalette(picture.palette);
    UpsampleTexture(picture.pixels);
}

}  // namespace effects
