#pragma once
// Small operations on integer areas (micrometres, ClipperLib): offsets, booleans, islands, fill
// patterns and the test whether a straight move stays inside an area.
#include <optional>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "CellGrid.h"
#include "Shadows.h"

namespace tvslicer {

// Offsets in millimetres; a negative delta shrinks. A corner grown further out than miterLimit
// times the delta is cut square.
ClipperLib::Paths offsetArea(const ClipperLib::Paths& area, double deltaMm, double miterLimit = 2.0);
ClipperLib::Paths clipAreas(const ClipperLib::Paths& a, const ClipperLib::Paths& b, ClipperLib::ClipType type);
// The area grown by deltaMm > 0, the area offsetArea grows (to a unit's rounding where grown edges
// cross aslant), for an area of many separate regions, as a grid of support pillars is. Grown
// together, where growing makes each region overlap many of its neighbours, every grown outline
// crosses theirs in one sweep: such regions are grown a few neighbours at a time and those parts
// joined pairwise, each sweep meeting only what its part keeps of them. Regions that growing leaves
// mostly apart are grown in one sweep, as offsetArea grows them.
ClipperLib::Paths grownRegions(const ClipperLib::Paths& area, double deltaMm);
// The points that this thread has handed to offsetArea, clipAreas and splitIslands so far: the
// planning's work, the same on any machine, for tests of how it grows with the input.
size_t clippedPoints();
// The calls to those so far on this thread: each sets up a sweep of its own, which for a small
// island costs more than its points.
size_t areaCalls();

double areaMm2(const ClipperLib::Paths& area);

// The separate pieces of an area, each an outer contour followed by its holes.
std::vector<ClipperLib::Paths> splitIslands(const ClipperLib::Paths& area);

// Parallel lines spacingMm apart at angleDeg, clipped to the area, on a grid fixed to the plate.
ClipperLib::Paths fillLines(const ClipperLib::Paths& area, double spacingMm, double angleDeg);
// Honeycomb walls of cells with the given side, as zigzag rows turned by angleDeg; the walls that
// neighbouring rows share lie side by side, widthMm apart.
ClipperLib::Paths fillHexagons(const ClipperLib::Paths& area, double sideMm, double widthMm, double angleDeg);
// Three sets of lines 60 degrees apart, each spacingMm apart: a triangle grid.
ClipperLib::Paths fillTriangles(const ClipperLib::Paths& area, double spacingMm, double angleDeg);

// The open segments a-b and p-q cross at a point inside both (touching or overlapping is no crossing).
bool segmentsCross(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& p,
                   const ClipperLib::IntPoint& q);

// The area with its edges, contours and inward corners filed in a grid, for repeated segment tests
// and routes: each looks only at the contours near it.
class AreaIndex {
public:
    AreaIndex() = default;
    explicit AreaIndex(ClipperLib::Paths area);
    // The open segment a-b crosses no contour and its middle lies inside the area.
    bool containsSegment(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;
    // Some point of the segment a-b lies inside the area.
    bool meetsSegment(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;
    bool contains(const ClipperLib::IntPoint& p) const;
    // The shortest way from a to b inside the area, bending only round the area's inward corners
    // (those of its holes and notches): the corners passed, in order (none for a straight way).
    // Nothing when no way is at most maxLength long, or when more than maxCorners corners would have
    // to be searched to find one.
    std::optional<ClipperLib::Path> route(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b,
                                          double maxLength, size_t maxCorners) const;
    // The point just inside the area's outline nearest p, if there is one.
    std::optional<ClipperLib::IntPoint> nearestInside(const ClipperLib::IntPoint& p) const;
    bool empty() const { return area_.empty(); }
    // How many contours, edges, corners and cells the questions asked on this thread have looked at
    // so far: what they cost, for tests of how that grows with the area.
    static size_t lookedAt();

    // A corner where the area's inside spans more than half a turn (material lies left of every
    // contour, so these turn right), with its neighbours and a point just inside it. Public for the
    // source's helpers that find and test them.
    struct Corner {
        ClipperLib::IntPoint before, at, after, inside;
    };

private:
    struct Box {
        ClipperLib::cInt minX, minY, maxX, maxY;
    };
    bool crossesContour(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;
    // The inward corners whose points inside lie on a way from a to b no longer than bound, in
    // ascending order.
    std::vector<uint32_t> cornersWithin(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, double bound) const;
    struct Search {
        std::optional<ClipperLib::Path> way;  // the corners passed, as route gives them
        bool exhausted;  // no way within the bound, every corner within it taken
    };
    // route's search among the corners on ways from a to b no longer than bound.
    Search search(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, double bound, size_t maxCorners) const;
    // What the edges within four cells of p hide from it.
    Shadows shadowsAround(const ClipperLib::IntPoint& p) const;

    ClipperLib::Paths area_;
    std::vector<Box> boxes_;
    std::vector<bool> outer_;
    std::vector<Corner> corners_;
    std::vector<std::pair<ClipperLib::IntPoint, ClipperLib::IntPoint>> edges_;
    CellGrid grid_;
    CellLists edgeCells_, contourCells_, cornerCells_;
};

}  // namespace tvslicer
