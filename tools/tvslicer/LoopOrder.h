#pragma once
// Where a loop starts, and the order in which a run of loops prints: each next the loop whose start
// lies nearest where the one before ended. A loop ends where it starts, so on a plate of hundreds
// of holes the nozzle steps from hole to hole instead of crossing the plate between them; the
// starts are in a spatial index, so that the order costs about what its loops cost one by one.
#include <optional>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// The vertex of the path nearest the point, the first of equals.
size_t nearestVertex(const ClipperLib::Path& path, const ClipperLib::IntPoint& to);

// The vertex where a shell loop starts wherever the nozzle stands, as shell.startMode sets it.
// Nothing for other loops, for random starts, and when no corner is as sharp as the mode asks:
// those start at the vertex nearest the nozzle.
std::optional<size_t> fixedSeam(const SliceParams& p, const ExtrusionPath& loop);

// Where the nozzle stands after the loop: its fixed start, else its first point (the origin for a
// loop of no points).
ClipperLib::IntPoint exitOf(const SliceParams& p, const ExtrusionPath& loop);

// The loops in the order in which each starts nearest the place where the one before ended,
// beginning nearest from: at its fixed start, else at whichever of some 32 of its vertices lies
// nearest. Among starts as near, the loop first in the given order comes first.
std::vector<ExtrusionPath> nearestFirst(const SliceParams& p, std::vector<ExtrusionPath> loops, ClipperLib::IntPoint from);

}  // namespace tvslicer
