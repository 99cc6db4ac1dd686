// The depth sort of the FaceList: far faces first, so that nearer ones are
// painted over them.
#pragma once
#include <cstdint>

#include "engine3d/face_list.h"

namespace engine3d {

// Room for a whole list between the two passes.
constexpr int SortScratchCapacity = FaceListCapacity;
extern uint32_t SortScratch[SortScratchCapacity];

// A stable radix sort on bits 5..15 of the DepthSum, no comparisons: the
// order of eleven stable binary passes, bit 5 first, made in two counting
// passes. Entries with equal DepthSum >> 5 keep their listing order.
void SortFaceList();

}  // namespace engine3d
