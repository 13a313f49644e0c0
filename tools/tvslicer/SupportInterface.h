#pragma once
// Where supports meet the part they hold: the layers right under it (the roof, above the Z gap) and
// right over a part they stand on (the floor) print dense, so that the part rests on a closed
// surface and the support rests on more than a few lines.
#include <vector>

#include <polyclipping/clipper.hpp>

#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// The models' area that layer i's supports print dense over: the models above within roofLayers
// layers over the Z gap, and below within floorLayers layers.
ClipperLib::Paths supportInterface(const SliceParams& params, const std::vector<LayerRegions>& layers, size_t i,
                                   int roofLayers, int floorLayers);

}  // namespace tvslicer
