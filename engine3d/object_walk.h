// The first step of every frame: walk the ObjectTable, transform and
// project each visible object and list its front faces.
#pragma once

namespace engine3d {

// Ends the FaceList with its marker; the sort comes next.
void WalkObjectTable();

}  // namespace engine3d
