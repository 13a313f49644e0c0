#include "LoopOrder.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "LayerSlicer.h"

namespace tvslicer {

using ClipperLib::IntPoint;

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using StartPoint = bg::model::point<double, 2, bg::cs::cartesian>;
// A place where a loop may start: the point, the loop and the vertex.
using Start = std::tuple<StartPoint, size_t, size_t>;

double squaredDistance(const IntPoint& a, const IntPoint& b) {
    const double dx = double(a.X - b.X), dy = double(a.Y - b.Y);
    return dx * dx + dy * dy;
}

// The angle inside a loop's corner at vertex k, on the material's side (its left), in degrees.
double cornerDeg(const ClipperLib::Path& loop, size_t k) {
    const IntPoint& p = loop[(k + loop.size() - 1) % loop.size()];
    const IntPoint& v = loop[k];
    const IntPoint& n = loop[(k + 1) % loop.size()];
    const double ax = double(v.X - p.X), ay = double(v.Y - p.Y), bx = double(n.X - v.X), by = double(n.Y - v.Y);
    return 180.0 - std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180.0 / M_PI;
}

// The sharpest corner within the limit: concave ones (over 180 degrees inside) by their outside
// angle, convex ones by their inside angle; none when no corner is that sharp.
std::optional<size_t> sharpestCorner(const ClipperLib::Path& loop, bool concave, double limitDeg) {
    std::optional<size_t> best;
    double bestDeg = limitDeg;
    for (size_t k = 0; k < loop.size(); ++k) {
        const double inside = cornerDeg(loop, k), sharpness = concave ? 360.0 - inside : inside;
        if ((concave ? inside > 180.0 : inside < 180.0) && sharpness <= bestDeg) bestDeg = sharpness, best = k;
    }
    return best;
}

}  // namespace

size_t nearestVertex(const ClipperLib::Path& path, const IntPoint& to) {
    size_t best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (size_t k = 0; k < path.size(); ++k)
        if (const double d = squaredDistance(path[k], to); d < bestD) bestD = d, best = k;
    return best;
}

std::optional<size_t> fixedSeam(const SliceParams& p, const ExtrusionPath& loop) {
    if (loop.points.empty() || (loop.role != PathRole::OuterShell && loop.role != PathRole::InnerShell)) return std::nullopt;
    switch (p.shell.startMode) {
    case 0: return nearestVertex(loop.points, IntPoint(toUnits(p.shell.startClosestX), toUnits(p.shell.startClosestY)));
    case 1: return sharpestCorner(loop.points, true, p.shell.maxConcaveAngle);
    case 2:
        if (const std::optional<size_t> concave = sharpestCorner(loop.points, true, p.shell.maxConcaveAngle)) return concave;
        return sharpestCorner(loop.points, false, p.shell.maxConvexAngle);
    default: return std::nullopt;
    }
}

IntPoint exitOf(const SliceParams& p, const ExtrusionPath& loop) {
    if (loop.points.empty()) return IntPoint();
    const std::optional<size_t> seam = fixedSeam(p, loop);
    return loop.points[seam ? *seam : 0];
}

std::vector<ExtrusionPath> nearestFirst(const SliceParams& p, std::vector<ExtrusionPath> loops, IntPoint from) {
    std::vector<std::vector<size_t>> starts(loops.size());
    std::vector<Start> all;
    std::vector<ExtrusionPath> ordered, pointless;
    for (size_t k = 0; k < loops.size(); ++k) {
        const ClipperLib::Path& points = loops[k].points;
        if (points.empty()) {
            pointless.push_back(std::move(loops[k]));
        } else if (const std::optional<size_t> seam = fixedSeam(p, loops[k])) {
            starts[k] = {*seam};
        } else {
            // Every vertex of a loop of a fine mesh would make as many starts as the mesh has points.
            const size_t stride = std::max<size_t>(1, points.size() / 32);
            for (size_t v = 0; v < points.size(); v += stride) starts[k].push_back(v);
        }
        for (const size_t v : starts[k]) all.emplace_back(StartPoint(double(points[v].X), double(points[v].Y)), k, v);
    }
    bgi::rtree<Start, bgi::rstar<16>> index(all);
    std::vector<Start> found;
    while (!index.empty()) {
        const StartPoint at(double(from.X), double(from.Y));
        found.clear();
        index.query(bgi::nearest(at, 1), std::back_inserter(found));
        // Every start as near (to a unit, spared for the index's rounding) is a candidate: the
        // nearest exactly, then the loop first in the given order, then its first vertex.
        const double reach = std::sqrt(bg::comparable_distance(at, std::get<0>(found.front()))) + 1;
        const bg::model::box<StartPoint> around(StartPoint(at.get<0>() - reach, at.get<1>() - reach),
                                                StartPoint(at.get<0>() + reach, at.get<1>() + reach));
        found.clear();
        index.query(bgi::intersects(around), std::back_inserter(found));
        const auto rank = [&](const Start& s) {
            return std::make_tuple(squaredDistance(loops[std::get<1>(s)].points[std::get<2>(s)], from), std::get<1>(s), std::get<2>(s));
        };
        const Start best = *std::min_element(found.begin(), found.end(), [&](const Start& a, const Start& b) { return rank(a) < rank(b); });
        const size_t k = std::get<1>(best);
        from = loops[k].points[std::get<2>(best)];
        for (const size_t v : starts[k])
            index.remove(Start(StartPoint(double(loops[k].points[v].X), double(loops[k].points[v].Y)), k, v));
        ordered.push_back(std::move(loops[k]));
    }
    for (ExtrusionPath& loop : pointless) ordered.push_back(std::move(loop));
    return ordered;
}

}  // namespace tvslicer
