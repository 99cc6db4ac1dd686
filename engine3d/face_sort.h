// The depth sort of the FaceList: far faces first, so that nearer ones are
// painted over them.
#pragma once
#include <cstdint>

#include "engine3d/face_list.h"

namespace engine3d {

// One position more than the list can hold entries: the two runs of a pass
// grow toward each other.
constexpr int SortScratchCapacity = FaceListCapacity;
extern uint32_t SortScratch[SortScratchCapacity];

// A stable binary radix sort on bits 5..15 of the DepthSum: eleven passes,
// no comparisons. Entries with equal DepthSum >> 5 keep their listing order.
void SortFaceList();

}  // namespace engine3d
