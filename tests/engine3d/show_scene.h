// The engine's scene as the show draws the MainMesh: the tables and normals
// of start-up, TexturePicture2 as the Texture, and the object visible and
// turning about the pivot the show sets. For previews and benchmarks.
#pragma once
#include <cstdint>

#include "assets/textures/texture_pictures.h"
#include "engine3d/meshes.h"
#include "engine3d/normals.h"
#include "engine3d/object_table.h"
#include "surfaces/rix_image.h"
#include "surfaces/sine_table.h"
#include "surfaces/texture.h"

namespace engine3d_scene {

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

}  // namespace engine3d_scene
