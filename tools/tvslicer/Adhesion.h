#pragma once
// What holds a print to the plate and keeps the nozzles ready: the calibration pad and the raft under it, the brim around
// its first layers, the prime lines drawn before it, the prime tower beside it and the wall that
// catches ooze around it.
#include <vector>

#include <polyclipping/clipper.hpp>

#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// The layers under the footprint (everything the first layer prints, both tools), their tops
// counted from the plate: the calibration pad, one layer of lines by the tool that starts the print
// (the raft's tool under a raft), then the raft's bottom, middle and top layers.
std::vector<LayerPaths> raftLayers(const SliceParams& params, const ClipperLib::Paths& footprint,
                                   const bool usedTools[2]);
// How far the print stands above the plate: the pad, the raft with its gap, or nothing.
double raftHeight(const SliceParams& params);
// The first layer over the raft: the part prints thinner so that it comes off; the supports fill
// the raft's gap down to their own distance from it.
void liftOffRaft(const SliceParams& params, LayerPaths& layer);
// How far the layers under the print reach beyond its footprint.
double baseMargin(const SliceParams& params);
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
