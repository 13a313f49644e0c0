#pragma once
// The engine's own support: under every overhang of the models, carried down to the plate or to the
// part it stands on, for prints that come without support solids of their own.
#include <vector>

#include <polyclipping/clipper.hpp>

#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// Where a layer of the models sticks out past the layer below by more than the overhang angle
// allows: a layer may reach riseMm x tan(angle) beyond the one below, the angle measured from the
// vertical, as the program's own support generator measures it. A slope
// steeper than the angle leaves a thin band a layer, which the margin and the layers below join.
ClipperLib::Paths overhangOf(const ClipperLib::Paths& layer, const ClipperLib::Paths& below, double riseMm,
                             double overhangAngleDeg);

// Fills each layer's full[extruderId] with the support its overhangs need when the section is
// enabled: each overhang grown by margin, carried down layer by layer until it meets the part.
// Stacks (connected support regions) smaller than maxStackArea mm^2 widen downwards by
// thickness x tan(stackAngle) a layer, so that a thin one stands on a broader foot. The part itself,
// its deltaXY clearance and the Z gap are cut out when the layer is planned; where the program's
// own support solids stand, they print instead.
void addFullSupport(const SliceParams& params, std::vector<LayerRegions>& layers);

}  // namespace tvslicer
