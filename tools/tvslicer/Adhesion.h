#pragma once
// What holds a print to the plate and keeps the nozzles ready: the raft under it, the brim around
// its first layers, the prime lines drawn before it, the prime tower beside it and the wall that
// catches ooze around it.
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

// The groups a layer prints besides its models and supports, first in the layer: the brim on the
// first layers, the wall around the footprint, each tool's share of the prime tower.
void addLayerExtras(const SliceParams& params, const ClipperLib::Paths& footprint, size_t index,
                    const bool usedTools[2], LayerPaths& layer);

}  // namespace tvslicer
