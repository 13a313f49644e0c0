#pragma once
// Walls too thin for the shell loops: up to the shell section's maxThinwallRatio widths wide, a
// wall prints as one thin loop around its middle, two passes as wide as the wall together, instead
// of an outer loop doubled over itself; thinner than minThinwallRatio widths, it prints nothing.
// Gaps too narrow for a path that the loops leave between them are filled the same way, at one of
// the infill section's thin-wall widths.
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

// What count loops a path wide, one inside the other from the area's edge in, leave bare: the
// middle inside the last loop, and the strips between loops where the area is too narrow for the
// next loop. firstCentre: the area shrunk by half a path, the first loop's centre line, which the
// shell loops have already made.
ClipperLib::Paths bareInsideLoops(const ClipperLib::Paths& area, const ClipperLib::Paths& firstCentre, double widthMm,
                                  int count);

struct GapFill {
    ClipperLib::Paths wide;            // the gap's parts wide enough for ordinary fill
    std::vector<ExtrusionPath> loops;  // the narrow parts' loops, in the given role
};

// Splits a gap into its parts wider than infill.maxThinwallRatio paths and loops along the middle
// of the narrower ones. Each narrow part prints at the widest of the thinwallStepCnt widths
// (maxThinwallRatio, less thinwallRatioStep a step) that overlaps the paths beside it by at most
// shell.innerOverlapRatio of a path; a part too narrow for the narrowest, or shorter than
// fragThresholdRatio paths, is left out.
GapFill fillGaps(const SliceParams& params, const ClipperLib::Paths& gap, PathRole role);

// The loops of a gap's narrow parts, no wider than infill.maxThinwallRatio paths, as fillGaps
// prints them.
std::vector<ExtrusionPath> narrowGapLoops(const SliceParams& params, const ClipperLib::Paths& narrow, PathRole role);

}  // namespace tvslicer
