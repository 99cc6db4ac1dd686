// The scene objects that the engine draws every frame, and the transform
// state that carries over from one object to the next.
#pragma once
#include <cstdint>

namespace engine3d {

// A position or pivot offset, signed 32-bit per axis.
struct Vector32 {
    int32_t x;
    int32_t y;
    int32_t z;
};

// Values of SceneObject::mode: negative hides the object; ModeTransformOnly
// projects its vertices but lists none of its faces; any other is drawn.
constexpr int16_t ModeHidden = -1;
constexpr int16_t ModeDrawn = 0;
constexpr int16_t ModeTransformOnly = 2;

struct SceneObject {
    uint16_t mesh;  // a reference from meshes.h; EndOfTable ends the table
    int16_t mode;
    Vector32 position;      // 1/128 mesh unit
    uint16_t angles[3];     // 65,536 per turn
    uint16_t materialBase;  // added to each face's material
    uint16_t cullSense;     // 0: faces with a cross product >= 0 are listed
    Vector32 pivotOffset;   // mesh units, added to every vertex before rotating
};

// Room for two objects and the end marker.
constexpr int ObjectTableSize = 3;
extern SceneObject ObjectTable[ObjectTableSize];

// Never drawn; its angles and position are added to every drawn object's
// and alone place the glow points.
inline constexpr SceneObject& BaseEntry = ObjectTable[0];

// The MainMesh object, which the show script hides and shows.
inline constexpr SceneObject& MainMeshObject = ObjectTable[1];

// The pivot offset in effect for TransformObjectVertices; each drawn
// object's setup copies its own pivot offset here.
extern Vector32 CurrentPivotOffset;

// The face listing's sense of front and material base, from the last
// object set up.
extern uint16_t CurrentCullSense;
extern uint16_t CurrentMaterialBase;

}  // namespace engine3d
