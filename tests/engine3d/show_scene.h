// The engine's scene as the show draws the MainMesh: the tables and normals
// of start-up, TexturePicture2 as the Texture, and the object visible and
// turning about the pivot the show sets. For previews, benchmarks and tests.
#pragma once
#include <cstdint>
#include <cstring>

#include "assets/textures/texture_pictures.h"
#include "engine3d/meshes.h"
#include "engine3d/normals.h"
#include "engine3d/object_table.h"
#include "surfaces/rix_image.h"
#include "surfaces/sine_table.h"
#include "surfaces/texture.h"

namespace engine3d_scene {

// What the show's scene changes, put back when the test ends: the MainMesh's
// normals, the Texture and its palette.
class SceneKept {
public:
    SceneKept() {
        std::memcpy(mesh_, engine3d::MainMesh, sizeof mesh_);
        std::memcpy(texture_, surfaces::Texture, sizeof texture_);
        std::memcpy(palette_, surfaces::TexturePalette, sizeof palette_);
    }
    ~SceneKept() {
        std::memcpy(engine3d::MainMesh, mesh_, sizeof mesh_);
        std::memcpy(surfaces::Texture, texture_, sizeof texture_);
        std::memcpy(surfaces::TexturePalette, palette_, sizeof palette_);
    }

private:
    uint16_t mesh_[sizeof engine3d::MainMesh / sizeof engine3d::MainMesh[0]];
    uint8_t texture_[surfaces::TextureBytes];
    surfaces::PaletteEntry palette_[surfaces::TexturePaletteSize];
};

inline void PrepareShowScene() {
    surfaces::BuildSineTable();
    engine3d::ComputeNormals(engine3d::MainMesh);
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(assets::TexturePicture2);
    surfaces::LoadTexturePalette(picture.palette);
    surfaces::UpsampleTexture(picture.pixels);
    engine3d::MainMeshObject.mode = engine3d::ModeDrawn;
    engine3d::MainMeshObject.pivotOffset.x = 2000;
}

// The BaseEntry's angles after that many steps of the AnimationStepper.
inline void SetAnglesAfterSteps(int steps) {
    engine3d::BaseEntry.angles[0] = static_cast<uint16_t>(140 * steps);
    engine3d::BaseEntry.angles[1] = static_cast<uint16_t>(110 * steps);
    engine3d::BaseEntry.angles[2] = static_cast<uint16_t>(60 * steps);
}

// The BaseEntry after that many display frames of the mesh's entry: it turns
// all the time, flies in from the side and slows down before it comes to
// rest in the middle (about as the show script's rows fall).
inline void SetShowMotion(int steps) {
    SetAnglesAfterSteps(steps);
    const int fast = steps < 240 ? steps : 240;
    const int slow = steps < 240 ? 0 : steps < 400 ? steps - 240 : 160;
    engine3d::BaseEntry.position.x = 1600000 - 5000 * fast - 2500 * slow;
}

}  // namespace engine3d_scene
