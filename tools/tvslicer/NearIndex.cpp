/*
 * Answers which boxes, or which contours of an area, meet a given box. Bounding boxes are taken
 * from the contours and handed to BoxIndex, which scans a short list or queries an R-tree;
 * NearIndex holds the area and turns the places found back into contours. Places are positions in
 * the vector given at construction and come back ascending, so both ways of searching agree.
 */
#include "NearIndex.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "AreaOps.h"

namespace tvslicer {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using TreePoint = bg::model::point<ClipperLib::cInt, 2, bg::cs::cartesian>;
using TreeBox = bg::model::box<TreePoint>;
using Entry = std::pair<TreeBox, size_t>;  // a box and its place among those given

struct BoxIndex::Tree {
    bgi::rtree<Entry, bgi::rstar<16>> boxes;
};

namespace {

// Up to this many boxes are looked at one by one: a tree of them costs more to build and to hold
// than the look, and an island's area, of one contour or a few, is indexed for every layer.
constexpr size_t kFewBoxes = 8;

// Edges count as inside, so 0 to 10 meets 10 to 20; bgi::intersects treats touching boxes the same
// way.
bool meet(const UnitBox& a, const UnitBox& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// The caller's flag lives across calls, so several contours grow one box, seeded from the first
// point met rather than from the box's starting values.
void addTo(UnitBox& box, bool& first, const ClipperLib::Path& contour) {
    for (const ClipperLib::IntPoint& p : contour) {
        if (first) box = {p.X, p.Y, p.X, p.Y}, first = false;
        box.minX = std::min(box.minX, p.X), box.maxX = std::max(box.maxX, p.X);
        box.minY = std::min(box.minY, p.Y), box.maxY = std::max(box.maxY, p.Y);
    }
}

std::vector<UnitBox> contourBoxes(const ClipperLib::Paths& area) {
    std::vector<UnitBox> boxes;
    boxes.reserve(area.size());
    for (const ClipperLib::Path& contour : area) boxes.push_back(boxOf(contour));
    return boxes;
}

}  // namespace

UnitBox boxOf(const ClipperLib::Path& contour) {
    UnitBox box;
    bool first = true;
    addTo(box, first, contour);
    return box;
}

UnitBox boxOf(const ClipperLib::Paths& area) {
    UnitBox box;
    bool first = true;
    for (const ClipperLib::Path& contour : area) addTo(box, first, contour);
    return box;
}

// For boxes that lie apart the result is inverted: 0 to 10 and 20 to 30 give a minimum of 20 and a
// maximum of 10, so test empty() before using it.
UnitBox commonBox(const UnitBox& a, const UnitBox& b) {
    return {std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX), std::min(a.maxY, b.maxY)};
}

ClipperLib::Path outlineOf(const UnitBox& box) {
    return {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
}

ClipperLib::Paths withinBox(const ClipperLib::Paths& area, const UnitBox& box) {
    if (area.empty() || commonBox(box, boxOf(area)).empty()) return {};
    return clipAreas(area, {outlineOf(box)}, ClipperLib::ctIntersection);
}

BoxIndex::BoxIndex() = default;

BoxIndex::BoxIndex(const std::vector<UnitBox>& boxes) {
    size_ = size_t(std::count_if(boxes.begin(), boxes.end(), [](const UnitBox& b) { return !b.empty(); }));
    if (boxes.size() <= kFewBoxes) {
        few_ = boxes;
        return;
    }
    std::vector<Entry> entries;
    entries.reserve(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k) {
        // Skipped boxes still use up their k, so each entry keeps its place in the vector given.
        const UnitBox& b = boxes[k];
        if (!b.empty()) entries.emplace_back(TreeBox(TreePoint(b.minX, b.minY), TreePoint(b.maxX, b.maxY)), k);
    }
    // Built from all boxes at once: packed, with fewer overlaps than one by one.
    tree_ = std::make_unique<Tree>(Tree{bgi::rtree<Entry, bgi::rstar<16>>(entries)});
}

// Defaulted here, where Tree is complete, as the owning pointer needs in order to delete it.
BoxIndex::~BoxIndex() = default;
BoxIndex::BoxIndex(BoxIndex&&) noexcept = default;
BoxIndex& BoxIndex::operator=(BoxIndex&&) noexcept = default;

std::vector<size_t> BoxIndex::meeting(const UnitBox& box) const {
    if (box.empty() || size_ == 0) return {};
    if (!tree_) {
        std::vector<size_t> places;
        for (size_t k = 0; k < few_.size(); ++k)
            if (!few_[k].empty() && meet(few_[k], box)) places.push_back(k);
        return places;
    }
    std::vector<Entry> found;
    tree_->boxes.query(bgi::intersects(TreeBox(TreePoint(box.minX, box.minY), TreePoint(box.maxX, box.maxY))),
                       std::back_inserter(found));
    std::vector<size_t> places;
    places.reserve(found.size());
    for (const Entry& e : found) places.push_back(e.second);
    // The tree yields matches in no promised order; sorting restores the given order, which the
    // plain scan has by itself.
    std::sort(places.begin(), places.end());
    return places;
}

// contourBoxes reads area_ after the move, so area_ must be declared before contours_ in the
// class.
NearIndex::NearIndex(ClipperLib::Paths area) : area_(std::move(area)), contours_(contourBoxes(area_)) {}

// Contours come back whole, not cut at the box. A hole that meets the box brings its outer contour
// along, since the outer's box encloses the hole's.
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
