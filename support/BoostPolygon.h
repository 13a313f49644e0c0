#pragma once
// Clipper paths as Boost.Geometry shapes in double precision: counter-clockwise outer rings and
// clockwise holes, not repeating their first point, as Clipper gives them.
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <polyclipping/clipper.hpp>

namespace support {

using BgPoint = boost::geometry::model::d2::point_xy<double>;
using BgLine = boost::geometry::model::linestring<BgPoint>;
using BgPolygon = boost::geometry::model::polygon<BgPoint, false, false>;

// Appends the path's points to a ring or a line.
template <typename Points>
void appendPoints(Points& to, const ClipperLib::Path& path) {
    for (const ClipperLib::IntPoint& p : path) to.push_back({static_cast<double>(p.X), static_cast<double>(p.Y)});
}

// contour(k) gives the k-th of count contours, the outer one first.
template <typename Contour>
BgPolygon toBoostPolygon(size_t count, Contour contour) {
    BgPolygon result;
    for (size_t c = 0; c < count; ++c) {
        if (c == 0) {
            appendPoints(result.outer(), contour(c));
        } else {
            result.inners().emplace_back();
            appendPoints(result.inners().back(), contour(c));
        }
    }
    return result;
}

}  // namespace support
