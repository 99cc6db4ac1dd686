// Writes PNG previews of the MainMesh as the engine draws it: environment
// mapped with TexturePicture2 over a plain background, at several moments
// of the show's rotation, through the TexturePalette.
//
// usage: engine3d_preview OUTPUT_DIR

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/face_sort.h"
#include "engine3d/object_table.h"
#include "engine3d/object_walk.h"
#include "engine3d/rasteriser.h"
#include "host/png_writer.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/texture.h"
#include "tests/engine3d/show_scene.h"

namespace {

constexpr int Width = surfaces::PictureWidth;
constexpr int Height = surfaces::PictureHeight;
constexpr int Zoom = 3;
constexpr uint8_t BackgroundColour = 0xA4;  // a dark blue of the ground group, never a face colour

using Rgb = host::RgbPixel;

bool WritePng(const std::string& path, int width, int height, const std::vector<Rgb>& pixels) {
    return host::WriteRgbPng(path, width, height, pixels);
}

Rgb PaletteColour(uint8_t index) {
    const surfaces::PaletteEntry& e = surfaces::TexturePalette[index];
    return {static_cast<uint8_t>(e.red * 255 / 63), static_cast<uint8_t>(e.green * 255 / 63),
            static_cast<uint8_t>(e.blue * 255 / 63)};
}

// One frame of the engine's part of the pipeline over a plain background.
void DrawFrame() {
    std::memset(surfaces::BackgroundBuffer, BackgroundColour, surfaces::BackgroundBytes);
    engine3d::WalkObjectTable();
    engine3d::SortFaceList();
    engine3d::DrawFaces();
}

// Places the current BackgroundBuffer, zoomed, into cell (column, row) of a sheet.
void PutFrame(std::vector<Rgb>& sheet, int sheetWidth, int column, int row) {
    for (int y = 0; y < Height * Zoom; ++y) {
        for (int x = 0; x < Width * Zoom; ++x) {
            const uint8_t index = surfaces::BackgroundBuffer[(y / Zoom) * Width + x / Zoom];
            sheet[(row * Height * Zoom + y) * sheetWidth + column * Width * Zoom + x] = PaletteColour(index);
        }
    }
}

// Frames of the rotation at rest in the middle, as the show ends it.
void WriteRotationSheet(const std::string& path) {
    constexpr int Columns = 3, Rows = 3;
    const int sheetWidth = Columns * Width * Zoom;
    std::vector<Rgb> sheet(sheetWidth * Rows * Height * Zoom);
    for (int i = 0; i < Columns * Rows; ++i) {
        engine3d_scene::SetAnglesAfterSteps(i * 53);
        DrawFrame();
        PutFrame(sheet, sheetWidth, i % Columns, i / Columns);
    }
    WritePng(path, sheetWidth, Rows * Height * Zoom, sheet);
}

// The object entering from the side, cut by the picture's left edge.
void WriteClippedFrame(const std::string& path) {
    const int32_t savedX = engine3d::BaseEntry.position.x;
    engine3d::BaseEntry.position.x = 350000;
    engine3d_scene::SetAnglesAfterSteps(40);
    DrawFrame();
    std::vector<Rgb> image(Width * Zoom * Height * Zoom);
    PutFrame(image, Width * Zoom, 0, 0);
    WritePng(path, Width * Zoom, Height * Zoom, image);
    engine3d::BaseEntry.position.x = savedX;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: engine3d_preview OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    engine3d_scene::PrepareShowScene();
    WriteRotationSheet(dir + "/mesh_rotation.png");
    WriteClippedFrame(dir + "/mesh_clipped.png");
    return 0;
}
