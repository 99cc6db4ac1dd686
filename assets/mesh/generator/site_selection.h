// Picks well-spread mesh vertices among dense surface candidates.
#pragma once
#include <vector>

#include "tripod_shape.h"

namespace meshgen {

// count candidate indices: farthest-point picks (distances measured in each
// candidate's own spacing), then rounds of Lloyd relaxation that move each
// pick to the middle of the candidates nearest to it.
std::vector<int> SelectSites(const std::vector<SurfacePoint>& candidates, int count, int relaxations);

}  // namespace meshgen
