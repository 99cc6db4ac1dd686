// Start-up's preparation of the first texture from TexturePicture1.
#pragma once

namespace effects {

// Bytes of the Texture's storage copied aside before it is rebuilt: the
// whole of TexturePicture1 (header, palette and pixels) lies within them.
constexpr int FirstTextureCopyBytes = 18000;

// Copies the start of the Texture's storage into the RgbBuffer's storage
// (the picture would otherwise be overwritten while it is read), then loads
// the palette and upsamples the pixels from that copy.
void PrepareFirstTexture();

}  // namespace effects
