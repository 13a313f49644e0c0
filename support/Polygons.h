#pragma once
// Integer polygons in micrometres for support generation: boxes, Boolean operations and offsets on
// Clipper, lengths, point tests and the thinning of sliced contours. Paths are closed unless a
// function says otherwise; outer contours have positive area, holes negative. A polygon with holes
// is a path set whose first path is the outer contour.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <polyclipping/clipper.hpp>

namespace support {

struct IntBox {
    int64_t minX = std::numeric_limits<int64_t>::max();
    int64_t minY = std::numeric_limits<int64_t>::max();
    int64_t maxX = std::numeric_limits<int64_t>::min();
    int64_t maxY = std::numeric_limits<int64_t>::min();

    void merge(const ClipperLib::IntPoint& p);
    void merge(const IntBox& o);
    bool contains(const ClipperLib::IntPoint& p) const {
        return p.X >= minX && p.X <= maxX && p.Y >= minY && p.Y <= maxY;
    }
    // Borders included.
    bool contains(const IntBox& o) const {
        return o.minX >= minX && o.minY >= minY && maxX >= o.maxX && maxY >= o.maxY;
    }
    bool operator==(const IntBox& o) const {
        return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY;
    }
};

using Polygons = std::vector<ClipperLib::Paths>;

IntBox pathBox(const ClipperLib::Path& path);
IntBox pathsBox(const ClipperLib::Paths& paths);

void subtractPaths(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip, ClipperLib::Paths& out);
void intersectPaths(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip, ClipperLib::Paths& out);
// out may be in.
void unionPaths(const ClipperLib::Paths& in, ClipperLib::Paths& out);
// Appends one polygon with holes per outer contour; islands inside a hole come before the polygon
// whose hole holds them.
void unionToPolygons(const ClipperLib::Paths& in, Polygons& out);

// Miter joins, miter limit 2, arc tolerance 0.25; a positive delta grows. out may be in.
void offsetPaths(const ClipperLib::Paths& in, int delta, ClipperLib::Paths& out);
// The band of half-width delta around the outline of one closed path.
void offsetOutline(const ClipperLib::Path& path, int delta, ClipperLib::Paths& out);
void offsetTwice(const ClipperLib::Paths& in, int first, int second, ClipperLib::Paths& out);

// Inside or on the boundary.
bool containsPoint(const ClipperLib::Path& path, const ClipperLib::IntPoint& p);

// Edge lengths in double, summed in single precision as the callers' thresholds were tuned to.
double pathLength(const ClipperLib::Path& path, bool closed);
// Walked forward from point `from` to point `to`, wrapping; from == to is the whole perimeter.
double lengthAlong(const ClipperLib::Path& path, size_t from, size_t to);

// Removes nearly collinear runs (accumulated doubled area below areaTolerance squared) and points
// crowding the last kept one. Needs at least three points. May leave fewer than three, or none.
void simplifyPath(ClipperLib::Path& path, int areaTolerance, int distanceTolerance);
void simplifyPaths(ClipperLib::Paths& paths, int areaTolerance, int distanceTolerance);
void dropShortPaths(ClipperLib::Paths& paths, size_t minimum);
void dropSmallPaths(ClipperLib::Paths& paths, int minimumArea);

}  // namespace support
