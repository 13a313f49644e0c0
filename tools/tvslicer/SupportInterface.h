#pragma once
// Where supports meet the part they hold: the layers right under it (the roof, above the Z gap) and
// right over a part they stand on (the floor) print dense, so that the part rests on a closed
// surface and the support rests on more than a few lines.
#include <vector>

#include <polyclipping/clipper.hpp>

#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// The models' area that layer i's supports print dense over: the models above within the roof's
// layers, and below within the floor's. Line supports take their section's interface counts when
// it separates the interface, else topSolidCnt roof layers; tree supports take theirs, or none.
ClipperLib::Paths supportInterface(const SliceParams& params, const std::vector<LayerRegions>& layers, size_t i,
                                   bool tree);

}  // namespace tvslicer
