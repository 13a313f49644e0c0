#include "NearIndex.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

namespace tvslicer {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using TreePoint = bg::model::point<ClipperLib::cInt, 2, bg::cs::cartesian>;
using TreeBox = bg::model::box<TreePoint>;
using Entry = std::pair<TreeBox, size_t>;  // a contour's box and its place in the area

struct NearIndex::Tree {
    bgi::rtree<Entry, bgi::rstar<16>> boxes;
};

UnitBox boxOf(const ClipperLib::Paths& area) {
    UnitBox box;
    bool first = true;
    for (const ClipperLib::Path& path : area)
        for (const ClipperLib::IntPoint& p : path) {
            if (first) box = {p.X, p.Y, p.X, p.Y}, first = false;
            box.minX = std::min(box.minX, p.X), box.maxX = std::max(box.maxX, p.X);
            box.minY = std::min(box.minY, p.Y), box.maxY = std::max(box.maxY, p.Y);
        }
    return box;
}

NearIndex::NearIndex() : tree_(std::make_unique<Tree>()) {}

NearIndex::NearIndex(ClipperLib::Paths area) : area_(std::move(area)) {
    std::vector<Entry> entries;
    entries.reserve(area_.size());
    for (size_t k = 0; k < area_.size(); ++k) {
        const UnitBox b = boxOf({area_[k]});
        if (!b.empty()) entries.emplace_back(TreeBox(TreePoint(b.minX, b.minY), TreePoint(b.maxX, b.maxY)), k);
    }
    boxed_ = entries.size();
    // Built from all boxes at once: packed, with fewer overlaps than one by one.
    tree_ = std::make_unique<Tree>(Tree{bgi::rtree<Entry, bgi::rstar<16>>(entries)});
}

NearIndex::~NearIndex() = default;
NearIndex::NearIndex(NearIndex&&) noexcept = default;
NearIndex& NearIndex::operator=(NearIndex&&) noexcept = default;

ClipperLib::Paths NearIndex::near(const UnitBox& box) const {
    if (box.empty() || area_.empty()) return {};
    std::vector<Entry> found;
    tree_->boxes.query(bgi::intersects(TreeBox(TreePoint(box.minX, box.minY), TreePoint(box.maxX, box.maxY))),
                       std::back_inserter(found));
    if (found.size() == boxed_) return area_;
    std::vector<size_t> order;
    order.reserve(found.size());
    for (const Entry& e : found) order.push_back(e.second);
    std::sort(order.begin(), order.end());
    ClipperLib::Paths out;
    out.reserve(order.size());
    for (size_t k : order) out.push_back(area_[k]);
    return out;
}

}  // namespace tvslicer
