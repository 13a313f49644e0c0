#include "CutCaps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <utility>

#include <boost/geometry/algorithms/correct.hpp>
#include <boost/geometry/algorithms/covered_by.hpp>
#include <boost/geometry/algorithms/expand.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "Tessellator.h"

namespace graph {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Point = bg::model::d2::point_xy<double>;
using Ring = bg::model::ring<Point>;
using Box = bg::model::box<Point>;

// Area enclosed by the loop's points (the first one repeated at the end), without sign.
double loopArea(const std::vector<LoopPoint>& p) {
    if (p.size() < 4) return 0;
    double sum = 0;
    for (size_t k = 1; k < p.size(); ++k) sum += p[k - 1].v * p[k].u - p[k].v * p[k - 1].u;
    return std::fabs(0.5 * sum);
}

Box loopBox(const std::vector<LoopPoint>& points) {
    Box b(Point(DBL_MAX, DBL_MAX), Point(-DBL_MAX, -DBL_MAX));
    for (const LoopPoint& p : points) bg::expand(b, Point(p.u, p.v));
    return b;
}

// The loop as a ring in the orientation Boost.Geometry's relations expect: a section's loops run
// either way round, and a ring of the wrong direction would count as its own outside.
Ring loopRing(const std::vector<LoopPoint>& points) {
    Ring r;
    r.reserve(points.size());
    for (const LoopPoint& p : points) r.push_back({p.u, p.v});
    bg::correct(r);
    return r;
}

// Per loop, the smallest loop that contains it, or -1: of the larger loops whose box holds the
// loop's box, in order of area, the first that covers it. The boxes are found through an R-tree,
// so that a section of many loops side by side is not compared pair by pair.
std::vector<int32_t> findParents(const std::vector<SectionLoop>& loops) {
    std::vector<std::pair<int32_t, double>> areaOrder;
    std::vector<Box> boxes;
    std::vector<Ring> rings;
    for (size_t i = 0; i < loops.size(); ++i) {
        areaOrder.emplace_back(static_cast<int32_t>(i), loopArea(loops[i].points2d));
        boxes.push_back(loopBox(loops[i].points2d));
        rings.push_back(loopRing(loops[i].points2d));
    }
    std::stable_sort(areaOrder.begin(), areaOrder.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    using Entry = std::pair<Box, size_t>;  // a loop's box and its place in the area order
    std::vector<Entry> entries;
    for (size_t k = 0; k < areaOrder.size(); ++k)
        if (!loops[static_cast<size_t>(areaOrder[k].first)].points2d.empty())
            entries.emplace_back(boxes[static_cast<size_t>(areaOrder[k].first)], k);
    const bgi::rtree<Entry, bgi::rstar<16>> index(entries);

    std::vector<int32_t> parents(loops.size(), -1);
    std::vector<Entry> holders;
    for (const Entry& e : entries) {
        const auto inner = static_cast<size_t>(areaOrder[e.second].first);
        holders.clear();
        index.query(bgi::covers(e.first), std::back_inserter(holders));
        std::sort(holders.begin(), holders.end(), [](const Entry& a, const Entry& b) { return a.second < b.second; });
        for (const Entry& h : holders) {
            if (h.second <= e.second) continue;  // only larger loops, later in the area order
            const auto outer = static_cast<size_t>(areaOrder[h.second].first);
            if (bg::covered_by(rings[inner], rings[outer])) {
                parents[inner] = static_cast<int32_t>(outer);
                break;
            }
        }
    }
    return parents;
}

}  // namespace

std::vector<LoopGroup> nestLoops(const SectionLoops& loops) {
    const std::vector<int32_t> parents = findParents(loops.loops);
    std::vector<std::vector<int32_t>> children(parents.size());
    for (size_t j = 0; j < parents.size(); ++j)
        if (parents[j] >= 0) children[static_cast<size_t>(parents[j])].push_back(static_cast<int32_t>(j));

    // A group's own outer loop and holes; the islands inside its holes start the groups within it.
    auto groupOf = [&](int32_t outer) {
        LoopGroup g{outer};
        const std::vector<int32_t>& holes = children[static_cast<size_t>(outer)];
        g.insert(g.end(), holes.begin(), holes.end());
        return g;
    };
    auto islandsOf = [&](int32_t outer) {
        std::vector<int32_t> islands;
        for (const int32_t hole : children[static_cast<size_t>(outer)])
            for (const int32_t island : children[static_cast<size_t>(hole)]) islands.push_back(island);
        return islands;
    };
    // Groups within groups come out first, depth first; a stack instead of recursion, since the
    // nesting depth is the input's to choose.
    std::vector<LoopGroup> groups;
    for (size_t i = 0; i < parents.size(); ++i) {
        if (parents[i] >= 0) continue;
        struct Pending {
            int32_t outer;
            std::vector<int32_t> islands;
            size_t next;
        };
        std::vector<Pending> stack{{static_cast<int32_t>(i), islandsOf(static_cast<int32_t>(i)), 0}};
        while (!stack.empty()) {
            Pending& top = stack.back();
            if (top.next < top.islands.size()) {
                const int32_t island = top.islands[top.next++];
                stack.push_back({island, islandsOf(island), 0});
                continue;
            }
            groups.push_back(groupOf(top.outer));
            stack.pop_back();
        }
    }
    return groups;
}

void triangulateCaps(const SectionLoops& loops, const std::vector<LoopGroup>& groups, tvmesh::Mesh& positive,
                     tvmesh::Mesh& negative) {
    if (groups.empty()) return;
    Tessellator tessellator;
    std::vector<int32_t> positiveIndices, negativeIndices, local, boundaries;
    std::vector<double> coordinates;
    for (const LoopGroup& group : groups) {
        positiveIndices.clear();
        negativeIndices.clear();
        local.clear();
        boundaries.clear();
        coordinates.clear();
        for (const int32_t l : group) {
            const SectionLoop& loop = loops.loops[static_cast<size_t>(l)];
            // The repeated first point is left out: GLU closes every contour itself.
            for (size_t k = 0; k + 1 < loop.positiveIndices.size(); ++k) {
                positiveIndices.push_back(loop.positiveIndices[k]);
                negativeIndices.push_back(loop.negativeIndices[k]);
                coordinates.insert(coordinates.end(), {loop.points2d[k].u, loop.points2d[k].v, 0.0});
            }
            boundaries.push_back(static_cast<int32_t>(positiveIndices.size()));
        }
        // Contours that cross leave an incomplete cap; the half then stays open there.
        tessellator.tessellateToTriangles(coordinates.data(), static_cast<int>(positiveIndices.size()), boundaries,
                                          local);
        // GLU winds counter-clockwise about the normal it finds, which for a section's outer loop
        // is the plane normal: that suits the negative half's cap; the positive half's runs backwards.
        for (const int32_t k : local) negative.indices.push_back(static_cast<uint32_t>(negativeIndices[static_cast<size_t>(k)]));
        for (auto k = local.rbegin(); k != local.rend(); ++k)
            positive.indices.push_back(static_cast<uint32_t>(positiveIndices[static_cast<size_t>(*k)]));
    }
}

}  // namespace graph
