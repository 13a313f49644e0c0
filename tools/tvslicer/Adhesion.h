#pragma once
// What holds a print to the plate and readies the nozzles: the raft under it, the brim around its
// first layers and the prime lines drawn before it.
#include <vector>

#include <polyclipping/clipper.hpp>

#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// The raft's bottom, middle and top layers under the footprint (everything the first layer
// prints, both tools), their tops counted from the plate.
std::vector<LayerPaths> raftLayers(const SliceParams& params, const ClipperLib::Paths& footprint);
// How far the print stands above the plate: the raft with its gap, or nothing without a raft.
double raftHeight(const SliceParams& params);
// The brim loops around one layer's footprint.
ToolPaths brimPaths(const SliceParams& params, const ClipperLib::Paths& footprint);
// One prime line per used tool in front of the footprint, inside the plate of the given size.
LayerPaths primeLines(const SliceParams& params, const ClipperLib::Paths& footprint, const bool usedTools[2],
                      double plateX, double plateY);

}  // namespace tvslicer
