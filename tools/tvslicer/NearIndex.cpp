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
using Entry = std::pair<TreeBox, size_t>;  // a box and its place among those given

struct BoxIndex::Tree {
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

UnitBox commonBox(const UnitBox& a, const UnitBox& b) {
    return {std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX), std::min(a.maxY, b.maxY)};
}

BoxIndex::BoxIndex() : tree_(std::make_unique<Tree>()) {}

BoxIndex::BoxIndex(const std::vector<UnitBox>& boxes) {
    std::vector<Entry> entries;
    entries.reserve(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k) {
        const UnitBox& b = boxes[k];
        if (!b.empty()) entries.emplace_back(TreeBox(TreePoint(b.minX, b.minY), TreePoint(b.maxX, b.maxY)), k);
    }
    size_ = entries.size();
    // Built from all boxes at once: packed, with fewer overlaps than one by one.
    tree_ = std::make_unique<Tree>(Tree{bgi::rtree<Entry, bgi::rstar<16>>(entries)});
}

BoxIndex::~BoxIndex() = default;
BoxIndex::BoxIndex(BoxIndex&&) noexcept = default;
BoxIndex& BoxIndex::operator=(BoxIndex&&) noexcept = default;

std::vector<size_t> BoxIndex::meeting(const UnitBox& box) const {
    if (box.empty() || size_ == 0 || !tree_) return {};
    std::vector<Entry> found;
    tree_->boxes.query(bgi::intersects(TreeBox(TreePoint(box.minX, box.minY), TreePoint(box.maxX, box.maxY))),
                       std::back_inserter(found));
    std::vector<size_t> places;
    places.reserve(found.size());
    for (const Entry& e : found) places.push_back(e.second);
    std::sort(places.begin(), places.end());
    return places;
}

namespace {

std::vector<UnitBox> contourBoxes(const ClipperLib::Paths& area) {
    std::vector<UnitBox> boxes;
    boxes.reserve(area.size());
    for (const ClipperLib::Path& contour : area) boxes.push_back(boxOf({contour}));
    return boxes;
}

}  // namespace

NearIndex::NearIndex(ClipperLib::Paths area) : area_(std::move(area)), contours_(contourBoxes(area_)) {}

ClipperLib::Paths NearIndex::near(const UnitBox& box) const {
    if (box.empty() || area_.empty()) return {};
    const std::vector<size_t> found = contours_.meeting(box);
    if (found.size() == contours_.size()) return area_;
    ClipperLib::Paths out;
    out.reserve(found.size());
    for (size_t k : found) out.push_back(area_[k]);
    return out;
}

}  // namespace tvslicer
