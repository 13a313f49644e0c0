#include "ContourNesting.h"

#include <algorithm>
#include <cmath>

#include <boost/geometry/algorithms/covered_by.hpp>
#include <boost/geometry/geometries/register/point.hpp>
#include <boost/geometry/geometries/register/ring.hpp>

BOOST_GEOMETRY_REGISTER_POINT_2D(ClipperLib::IntPoint, ClipperLib::cInt, boost::geometry::cs::cartesian, X, Y)
BOOST_GEOMETRY_REGISTER_RING(ClipperLib::Path)

// Our contours are implicitly closed and, at this stage, of either orientation; the containment
// test only sees them after each was turned counter-clockwise (see ringOf).
namespace boost { namespace geometry { namespace traits {
template <>
struct point_order<ClipperLib::Path> {
    static const order_selector value = counterclockwise;
};
template <>
struct closure<ClipperLib::Path> {
    static const closure_selector value = open;
};
}}}  // namespace boost::geometry::traits

namespace support {

namespace {

// The contour as a counter-clockwise ring, which is what the containment test expects.
ClipperLib::Path ringOf(const ClipperLib::Path& contour, double area) {
    ClipperLib::Path ring = contour;
    if (area < 0) std::reverse(ring.begin(), ring.end());
    return ring;
}

}  // namespace

void ContourNesting::orient(ClipperLib::Paths& contours) {
    for (ClipperLib::Path& c : contours) entries_.emplace_back(&c, ClipperLib::Area(c));
    // Stable, so that contours of equal size nest the same way on every run.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const auto& a, const auto& b) { return std::fabs(a.second) < std::fabs(b.second); });
    for (const auto& e : entries_) boxes_.push_back(pathBox(*e.first));
    findParents();
    reverseMisoriented();
    entries_.clear();
    boxes_.clear();
    parents_.clear();
    children_.clear();
}

void ContourNesting::findParents() {
    const int n = static_cast<int>(entries_.size());
    parents_.assign(n, -1);
    children_.assign(n, {});
    std::vector<ClipperLib::Path> rings(n);
    // Fewer than three points enclose nothing and are nowhere inside; the clean-up drops them later.
    auto degenerate = [&](int k) { return entries_[k].first->size() < 3; };
    for (int i = 0; i < n; ++i) {
        if (degenerate(i)) continue;
        for (int l = i + 1; l < n; ++l) {
            if (degenerate(l) || !boxes_[l].contains(boxes_[i])) continue;
            if (rings[i].empty()) rings[i] = ringOf(*entries_[i].first, entries_[i].second);
            if (rings[l].empty()) rings[l] = ringOf(*entries_[l].first, entries_[l].second);
            if (boost::geometry::covered_by(rings[i], rings[l])) {
                parents_[i] = l;
                break;
            }
        }
    }
    for (int i = 0; i < n; ++i)
        if (parents_[i] >= 0) children_[parents_[i]].push_back(i);
}

void ContourNesting::reverseMisoriented() {
    std::vector<std::pair<int, int>> stack;  // entry, depth
    for (int root = 0; root < static_cast<int>(entries_.size()); ++root) {
        if (parents_[root] != -1) continue;
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            const auto [i, depth] = stack.back();
            stack.pop_back();
            const bool hole = depth % 2 == 1;
            if (hole ? entries_[i].second > 0 : entries_[i].second < 0) ClipperLib::ReversePath(*entries_[i].first);
            for (auto c = children_[i].rbegin(); c != children_[i].rend(); ++c) stack.emplace_back(*c, depth + 1);
        }
    }
}

}  // namespace support
