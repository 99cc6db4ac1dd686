/*
 * Builds one frame's vertices and face list from the ObjectTable. Each drawn object goes through
 * setup, rotation matrix, vertex transform and face listing in that order, the steps handing on
 * their results through shared globals. The vertex and face counts are reset only once, at the
 * start, so the objects' faces gather in a single list.
 */
#include "engine3d/object_walk.h"

#include "engine3d/face_list.h"
#include "engine3d/frame_vertices.h"
#include "engine3d/mesh_block.h"
#include "engine3d/meshes.h"
#include "engine3d/object_table.h"
#include "engine3d/rasteriser_lanes.h"
#include "engine3d/transform.h"
#include "engine3d/wide_instructions.h"
#include "engine3d/wrapping.h"

namespace engine3d {

namespace {

// Every drawn object inherits the BaseEntry's motion.
void SetupObject(const SceneObject& object) {
    // Angles wrap at a full turn: 0xC000 + 0x8000 gives 0x4000, a quarter turn.
    for (int i = 0; i < 3; ++i) EffectiveAngles[i] = static_cast<uint16_t>(object.angles[i] + BaseEntry.angles[i]);
    Translation =
        Vector32{WrapAdd(object.position.x, BaseEntry.position.x), WrapAdd(object.position.y, BaseEntry.position.y),
                 WrapAdd(object.position.z, BaseEntry.position.z)};
    CurrentPivotOffset = object.pivotOffset;
    CurrentCullSense = object.cullSense;
    CurrentMaterialBase = object.materialBase;
}

}  // namespace

void WalkObjectTable() {
    VertexBase = 0;
    FaceCount = 0;
    for (int e = 0; e < ObjectTableSize && ObjectTable[e].mesh != EndOfTable; ++e) {
        const SceneObject& object = ObjectTable[e];
        const uint16_t* mesh = MeshBlock(object.mesh);
        // The BaseEntry is passed over here by its NoMesh reference, although its mode is
        // ModeDrawn.
        if (mesh == nullptr || object.mode < 0) continue;

        // Setup comes before the face count test, so a point mesh still leaves its translation,
        // angles and pivot offset in the globals.
        SetupObject(object);
        // A point mesh is set up but never projected by the walk.
        if (MeshFaceCount(mesh) == 0) continue;

        BuildRotationMatrix(EffectiveAngles[0], EffectiveAngles[1], EffectiveAngles[2]);
#if ENGINE_WIDE_INSTRUCTIONS
        if (MachineHasAvx512()) {
            TransformObjectVerticesInSixteen(mesh);
        } else {
            TransformObjectVerticesInLanes(mesh);
        }
#elif ENGINE_FACE_LANES
        TransformObjectVerticesInLanes(mesh);
#else
        TransformObjectVertices(mesh);
#endif
        // Its frame vertex numbers are reused by the next object.
        if (object.mode == ModeTransformOnly) continue;
#if ENGINE_WIDE_INSTRUCTIONS
        if (MachineHasAvx512()) {
            ListObjectFacesInEight(mesh);
        } else {
            ListObjectFacesInLanes(mesh);
        }
#elif ENGINE_FACE_LANES
        ListObjectFacesInLanes(mesh);
#else
        ListObjectFaces(mesh);
#endif
    }
    // Runs even when no object was listed, so an empty list is closed too.
    AppendFaceListEnd();
}

}  // namespace engine3d
