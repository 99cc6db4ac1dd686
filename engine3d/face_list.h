// The faces listed in one frame: their records and the FaceList, whose
// entries carry the DepthSum in the upper 16 bits and the face slot in the
// lower 16 bits.
#pragma once
#include <cstdint>

namespace engine3d {

constexpr int MaxListedFaces = 599;
constexpr int FaceRecordCapacity = 600;
constexpr int FaceListCapacity = MaxListedFaces + 1;  // and the end marker

// The end marker: only bit 15 of the lower half is tested by the sort,
// 0xFFFF in the lower half by the drawing.
constexpr uint32_t FaceListEnd = 0xFFFFFFFF;
constexpr uint32_t FaceListEndBit = 0x8000;

// Three frame vertex references (frame vertex number x 4); the third also
// carries the face's material slot in its two low bits.
extern uint16_t FaceRecords[FaceRecordCapacity][3];

extern uint32_t FaceList[FaceListCapacity];

// Entries in this frame's FaceList.
extern uint16_t FaceCount;

// Appends the mesh's front-facing faces, in face order, and then advances
// VertexBase by the mesh's vertex count. Faces beyond MaxListedFaces, and
// faces with a vertex that was not projected, are left out.
void ListObjectFaces(const uint16_t* mesh);

// The same, two faces at a time in vector lanes: the way the walk takes
// where the machine has them (ENGINE_FACE_LANES).
void ListObjectFacesInLanes(const uint16_t* mesh);

// The same, eight faces at a time: the walk's way where the machine has
// AVX-512 (MachineHasAvx512, only where ENGINE_WIDE_INSTRUCTIONS).
void ListObjectFacesInEight(const uint16_t* mesh);

void AppendFaceListEnd();

}  // namespace engine3d
