// Fills the listed faces into the BackgroundBuffer, in FaceList order, with
// the Texture as an environment map addressed by each vertex's EnvCoord.
#pragma once
#include <cstdint>

namespace engine3d {

// Added (modulo 256) to every texel written, so that the faces show the
// upper quarter of the TexturePalette.
constexpr uint8_t FaceColourOffset = 0xC0;

// The texture of each material slot; in the show all four are the Texture.
constexpr int MaterialSlots = 4;
extern const uint8_t* FaceTextureTable[MaterialSlots];

// Every FaceList entry up to the end marker, through its face record.
void DrawFaces();

// The same, face by face, each span written as its edges give it: the way
// DrawFaces takes where the machine has no vector lanes for the faces.
void DrawFacesOneByOne();

// One triangle of frame vertex numbers, clipped to columns 0..159 and
// rows 1..132.
void DrawFace(uint16_t a, uint16_t b, uint16_t c, const uint8_t* texture);

}  // namespace engine3d
