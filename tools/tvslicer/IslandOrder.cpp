/*
 * Files the points where islands can be entered in an R-tree, each with its island's index, and
 * hands the islands out one by one. The constructor fills the tree from entryPoints; takeNearest
 * finds the nearest entry there, lets entryDistance decide among the islands about as near, and
 * removes the winner's entries. Both must therefore get the same points from entryPoints for an
 * island, and the islands pointed to must outlive the order.
 */
#include "IslandOrder.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "LayerSlicer.h"

namespace tvslicer {

using ClipperLib::IntPoint;

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using EntryPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using Entry = std::pair<EntryPoint, size_t>;  // a place to enter an island, and the island

struct IslandOrder::Entries {
    bgi::rtree<Entry, bgi::rstar<16>> tree;
};

namespace {

// The points where the nozzle may enter the island.
std::vector<IntPoint> entryPoints(const Island& island) {
    // Needs at least one path with at least one point: front() of an empty vector is undefined.
    const ExtrusionPath& first = island.paths.front();
    if (first.closed) return first.points;
    return {first.points.front(), first.points.back()};
}

double squared(const IntPoint& a, const IntPoint& b) {
    const double dx = double(a.X - b.X), dy = double(a.Y - b.Y);
    return dx * dx + dy * dy;
}

}  // namespace

double entryDistance(const Island& island, const IntPoint& from) {
    const ExtrusionPath& first = island.paths.front();
    const auto mm = [&](const IntPoint& p) { return std::hypot(toMm(p.X - from.X), toMm(p.Y - from.Y)); };
    if (!first.closed) return std::min(mm(first.points.front()), mm(first.points.back()));
    const auto nearest = std::min_element(first.points.begin(), first.points.end(),
                                          [&](const IntPoint& a, const IntPoint& b) { return squared(a, from) < squared(b, from); });
    return mm(*nearest);
}

// left_ can read islands_.size() after the move because islands_ is declared, and so initialised,
// before it.
IslandOrder::IslandOrder(std::vector<const Island*> islands)
    : islands_(std::move(islands)), left_(islands_.size()), entries_(std::make_unique<Entries>()) {
    std::vector<Entry> entries;
    for (size_t k = 0; k < islands_.size(); ++k)
        for (const IntPoint& p : entryPoints(*islands_[k])) entries.emplace_back(EntryPoint(double(p.X), double(p.Y)), k);
    entries_->tree = bgi::rtree<Entry, bgi::rstar<16>>(entries);
}

// Defined here, where Entries is complete, as unique_ptr needs to delete it.
IslandOrder::~IslandOrder() = default;

const Island* IslandOrder::takeNearest(const IntPoint& from) {
    const EntryPoint at(double(from.X), double(from.Y));
    std::vector<Entry> found;
    entries_->tree.query(bgi::nearest(at, 1), std::back_inserter(found));
    if (found.empty()) return nullptr;
    // Every island with an entry as near (to a unit, spared for the rounding of distances in
    // millimetres) is a candidate: the first of them in the given order wins a tie.
    const double reach = std::sqrt(bg::comparable_distance(at, found.front().first)) + 1;
    // With the nearest entry at (3, 4) from the nozzle, reach is 5 + 1 = 6. The box's corners lie
    // farther out, so an entry at (6, 6) is found too, but loses on its distance below.
    const bg::model::box<EntryPoint> around(EntryPoint(at.get<0>() - reach, at.get<1>() - reach),
                                            EntryPoint(at.get<0>() + reach, at.get<1>() + reach));
    found.clear();
    entries_->tree.query(bgi::intersects(around), std::back_inserter(found));
    std::vector<size_t> candidates;
    for (const Entry& e : found) candidates.push_back(e.second);
    // Ascending indices and the strict comparison below let the earliest island win a tie.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    size_t best = candidates.front();
    double bestMm = std::numeric_limits<double>::infinity();
    for (const size_t k : candidates)
        if (const double mm = entryDistance(*islands_[k], from); mm < bestMm) bestMm = mm, best = k;
    // An entry left behind would bring the island up again.
    for (const IntPoint& p : entryPoints(*islands_[best])) entries_->tree.remove(Entry(EntryPoint(double(p.X), double(p.Y)), best));
    --left_;
    return islands_[best];
}

}  // namespace tvslicer
