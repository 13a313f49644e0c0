#pragma once
// Small operations on integer areas (micrometres, ClipperLib): offsets, booleans, islands, fill
// patterns and the test whether a straight move stays inside an area.
#include <optional>
#include <vector>

#include <polyclipping/clipper.hpp>

namespace tvslicer {

// Offsets in millimetres; a negative delta shrinks. A corner grown further out than miterLimit
// times the delta is cut square.
ClipperLib::Paths offsetArea(const ClipperLib::Paths& area, double deltaMm, double miterLimit = 2.0);
ClipperLib::Paths clipAreas(const ClipperLib::Paths& a, const ClipperLib::Paths& b, ClipperLib::ClipType type);
// The points that this thread has handed to offsetArea, clipAreas and splitIslands so far: the
// planning's work, the same on any machine, for tests of how it grows with the input.
size_t clippedPoints();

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

// The area with the bounding box of each contour, for repeated segment tests.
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

private:
    struct Box {
        ClipperLib::cInt minX, minY, maxX, maxY;
    };
    bool crossesContour(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;

    ClipperLib::Paths area_;
    std::vector<Box> boxes_;
    std::vector<bool> outer_;
};

}  // namespace tvslicer
