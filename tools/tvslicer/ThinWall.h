#pragma once
// Walls thinner than a path width, which the outer loop at half a width cannot reach: each prints
// as one thin loop around its middle, two passes as wide as the wall together, as long as the wall
// is at least the shell section's minThinwallRatio widths wide.
#include <vector>

#include <polyclipping/clipper.hpp>

#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// The loops of the area's thin walls, as outer shells of their own width.
std::vector<ExtrusionPath> thinWallLoops(const SliceParams& params, const ClipperLib::Paths& area);

}  // namespace tvslicer
