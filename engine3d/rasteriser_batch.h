// The FaceList drawn in batches: the faces of a batch set up four at a time
// in vector lanes, their rows listed pixel by pixel, and the list drawn in
// one loop. The same pixels as one face at a time; where the machine has
// the lanes (ENGINE_FACE_LANES), DrawFaces takes this way.
#pragma once

#include "engine3d/rasteriser_lanes.h"

#if ENGINE_FACE_LANES

namespace engine3d {

void DrawFacesInBatches();

}  // namespace engine3d

#endif
