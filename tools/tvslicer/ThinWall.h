#pragma once
// Walls too thin for the shell loops: up to the shell section's maxThinwallRatio widths wide, a
// wall prints as one thin loop around its middle, two passes as wide as the wall together, instead
// of an outer loop doubled over itself; thinner than minThinwallRatio widths, it prints nothing.
#include <vector>

#include <polyclipping/clipper.hpp>

#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

struct ThinWalls {
    ClipperLib::Paths thick;           // the rest of the area, for the shell loops
    std::vector<ExtrusionPath> loops;  // the thin walls' loops, as outer shells of their own width
};

ThinWalls splitThinWalls(const SliceParams& params, const ClipperLib::Paths& area);

}  // namespace tvslicer
