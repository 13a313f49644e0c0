#pragma once
// Walls too thin for the shell loops: up to the shell section's maxThinwallRatio widths wide, a
// wall prints as one thin loop around its middle, two passes as wide as the wall together, instead
// of an outer loop doubled over itself; thinner than minThinwallRatio widths, it prints nothing, and
// neither does a tip, a piece of it too short to be more than the end of the wider part it leaves.
// Strips where the part is too narrow for the next ring of shell loops print the same way at their
// own width; narrow gaps inside the last ring at one of the infill section's thin-wall widths.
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

// The shell's loops, ring by ring from the area's edge in, each only where its path fits beside the
// one across the part with at least leastMm between them, the least wall that prints: rings[k]
// holds the centre lines of the loops of ring k, laid[k] the area their paths cover. Where the
// part is too narrow for ring k, strips[k] holds what is left for it, narrower than two paths and
// leastMm; middle is the area inside the last ring.
struct ShellRings {
    std::vector<ClipperLib::Paths> rings, laid, strips;
    ClipperLib::Paths middle;
};

ShellRings shellRings(const ClipperLib::Paths& area, double widthMm, double leastMm, int count);

// The loops of the strips where a ring does not fit: each at the strip's own width, so that the
// wall holds as much as its width, in the outer shell's role on the edge (ring 0) and the inner
// shell's inside. Strips thinner than shell.minThinwallRatio paths, tips (short pieces that end on
// a wider part) and, inside, strips shorter than shell.fragThresholdRatio paths are left out.
std::vector<ExtrusionPath> stripLoops(const SliceParams& params, const ShellRings& shell);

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
