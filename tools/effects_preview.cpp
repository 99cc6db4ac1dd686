// Writes PNG previews of the effects' content and output, to be looked at:
// both textures (upsampled, through their palette), floor frames, the glow
// sprites and a row of glows.
//
// usage: effects_preview OUTPUT_DIR

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/glows/glow_sprite_table.h"
#include "assets/textures/texture_pictures.h"
#include "effects/blend.h"
#include "effects/blend_table.h"
#include "effects/crawlers.h"
#include "effects/first_texture.h"
#include "effects/floor.h"
#include "effects/floor_row_table.h"
#include "effects/glow.h"
#include "effects/glow_points.h"
#include "engine3d/object_table.h"
#include "host/png_writer.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/rix_image.h"
#include "surfaces/sine_table.h"
#include "surfaces/texture.h"

namespace {

using Rgb = host::RgbPixel;

bool WritePng(const std::string& path, int width, int height, const std::vector<Rgb>& pixels) {
    return host::WriteRgbPng(path, width, height, pixels);
}

// Widens a 6-bit component to 8 bits by truncating division: 63 gives 255 and 32 gives 129. An
// input of 64 would come to 259 and wrap to 3, so values must stay within 0 to 63.
uint8_t Scale6(int value) { return static_cast<uint8_t>(value * 255 / 63); }

Rgb PaletteColour(uint8_t index) {
    const surfaces::PaletteEntry& e = surfaces::TexturePalette[index];
    return {Scale6(e.red), Scale6(e.green), Scale6(e.blue)};
}

// The colours come from TexturePalette as it stands at the call, so the palette that belongs to
// the indices has to be loaded first. The buffer must hold width * height bytes.
void WriteIndexed(const std::string& path, int width, int height, const uint8_t* indices) {
    std::vector<Rgb> pixels(width * height);
    for (int i = 0; i < width * height; ++i) pixels[i] = PaletteColour(indices[i]);
    WritePng(path, width, height, pixels);
}

void WriteRgbBuffer(const std::string& path) {
    std::vector<Rgb> pixels(surfaces::PictureWidth * surfaces::PictureHeight);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &surfaces::RgbBuffer[3 * i];
        pixels[i] = {Scale6(p[0]), Scale6(p[1]), Scale6(p[2])};
    }
    WritePng(path, surfaces::PictureWidth, surfaces::PictureHeight, pixels);
}

// Frames of the show's first half at the display rate: crawlers, floor,
// blend and glow points, then the motion of one display frame.
void RunFloorFrames(int frames) {
    // Nothing is reset here: the angles, FloorAngle and FloorPosition carry on from the previous
    // call, so a later picture continues the same motion.
    for (int f = 0; f < frames; ++f) {
        effects::MoveCrawlers();
        effects::DrawFloor();
        effects::BlendBackground();
        effects::DrawGlowPoints();
        uint16_t(&angles)[3] = engine3d::BaseEntry.angles;
        // The reference makes these sums change BaseEntry itself. The casts let a 16-bit angle
        // wrap round: 65500 + 140 becomes 104.
        angles[0] = static_cast<uint16_t>(angles[0] + 140);
        angles[1] = static_cast<uint16_t>(angles[1] + 110);
        angles[2] = static_cast<uint16_t>(angles[2] + 60);
        effects::FloorAngle = static_cast<uint16_t>(effects::FloorAngle - effects::FloorRotationSpeed);
        effects::FloorPosition.x += 0x8000;
    }
}

void WriteGlowSprites(const std::string& path) {
    // 8 x 4 sprites, each shown as the whole 64 x 64 glow, intensity x 17.
    constexpr int Cell = 66;
    // A cell is two pixels wider and higher than its glow, so this fill stays visible as a strip
    // between sprites. The sheet has room for 32 sprites; a larger GlowSpriteCount would write
    // past its end.
    std::vector<Rgb> pixels(8 * Cell * 4 * Cell, Rgb{40, 0, 40});
    for (int k = 0; k < assets::GlowSpriteCount; ++k) {
        const uint8_t* sprite = &assets::GlowSpriteTable[k * assets::GlowSpriteBytes];
        for (int g = 0; g < 64; ++g) {
            // The table holds only the upper 32 rows and the lower half mirrors them: rows 31 and
            // 32 both read stored row 31, and row 63 reads row 0.
            const int row = g < 32 ? g : 63 - g;
            for (int h = 0; h < 64; ++h) {
                const uint8_t s = static_cast<uint8_t>(sprite[row * 64 + h] * 17);
                // Sprite 9 lies in cell column 1, row 1, so its top left pixel is 66 * 528 + 66 =
                // 34914.
                pixels[((k / 8) * Cell + g) * 8 * Cell + (k % 8) * Cell + h] = {s, s, s};
            }
        }
    }
    WritePng(path, 8 * Cell, 4 * Cell, pixels);
}

void WriteGlowRow(const std::string& path) {
    // The buffer still holds the last floor frame and glows add to what is there, so it has to be
    // black first.
    std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
    const effects::GlowSteps colours[] = {{233, 66, 33}, {283, 33, 166}, {66, 233, 33}, {33, 283, 166}};
    for (int i = 0; i < 8; ++i) {
        effects::DrawGlow(static_cast<int16_t>(10 + i * 20), 40, static_cast<int16_t>(4 + 3 * i), colours[i % 4]);
    }
    // Overlapping glows add up; one is cut by the right edge, one by the bottom.
    effects::DrawGlow(60, 100, 31, colours[0]);
    effects::DrawGlow(90, 100, 31, colours[2]);
    effects::DrawGlow(155, 110, 24, colours[1]);
    effects::DrawGlow(20, 128, 20, colours[3]);
    WriteRgbBuffer(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: effects_preview OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    surfaces::BuildSineTable();
    effects::BuildFloorRowTable();
    effects::BuildBlendTable();

    effects::PrepareFirstTexture();
    std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
    WriteIndexed(dir + "/texture1.png", surfaces::TextureSize, surfaces::TextureSize, surfaces::Texture);
    effects::InitCrawlers();
    effects::FloorPosition = {0, 0x800000};
    // RunFloorFrames calls DrawGlowPoints in each frame, so this flag decides whether the points
    // show. It is cleared only for the 300 painting frames below.
    effects::GlowPointsOff = 1;
    RunFloorFrames(1);
    // BackgroundBuffer holds palette indices from before the blend; the pictures taken from
    // RgbBuffer show the colours after it.
    WriteIndexed(dir + "/floor1.png", surfaces::PictureWidth, surfaces::PictureHeight, surfaces::BackgroundBuffer);
    RunFloorFrames(200);
    WriteRgbBuffer(dir + "/floor1_blended.png");

    // Crawlers swapping, then painting, with the CubePoints glowing about
    // the pivot the show sets for them.
    effects::CrawlerCount = effects::CrawlerTableSize;
    RunFloorFrames(150);
    WriteRgbBuffer(dir + "/floor1_crawlers.png");
    effects::CrawlerWriteMode = effects::CrawlerMode::Paint;
    effects::GlowPointsOff = 0;
    engine3d::CurrentPivotOffset.x = 1000;
    RunFloorFrames(300);
    WriteRgbBuffer(dir + "/floor1_paint_glows.png");
    effects::GlowPointsOff = 1;

    const surfaces::RixPicture picture2 = surfaces::ReadRixPicture(assets::TexturePicture2);
    // Palette and texels are replaced together, before WriteIndexed looks up any colour; otherwise
    // the second texture would appear in the first one's colours.
    surfaces::LoadTexturePalette(picture2.palette);
    surfaces::UpsampleTexture(picture2.pixels);
    WriteIndexed(dir + "/texture2.png", surfaces::TextureSize, surfaces::TextureSize, surfaces::Texture);
    RunFloorFrames(1);
    WriteIndexed(dir + "/floor2.png", surfaces::PictureWidth, surfaces::PictureHeight, surfaces::BackgroundBuffer);
    // What the faces show: the texels 0xC0 higher in the palette.
    std::vector<uint8_t> faceView(surfaces::TextureBytes);
    // The sum wraps at 256: texel 0x10 becomes 0xD0, while 0x50 becomes 0x10. It goes into a copy
    // so that Texture keeps its own values.
    for (int i = 0; i < surfaces::TextureBytes; ++i) faceView[i] = static_cast<uint8_t>(surfaces::Texture[i] + 0xC0);
    WriteIndexed(dir + "/texture2_faces.png", surfaces::TextureSize, surfaces::TextureSize, faceView.data());

    WriteGlowSprites(dir + "/glow_sprites.png");
    WriteGlowRow(dir + "/glows.png");
    return 0;
}
