#pragma once
// The contours of an area indexed by their bounding boxes, built once per layer: each island of a
// layer asks only for the pieces of the layer-wide areas (skins, covers, the layer below) that lie
// near it, so that a layer of many parts costs about what its parts cost one by one.
#include <memory>
#include <vector>

#include <polyclipping/clipper.hpp>

namespace tvslicer {

// A box of integer units, bounds included.
struct UnitBox {
    ClipperLib::cInt minX = 0, minY = 0, maxX = -1, maxY = -1;
    bool empty() const { return minX > maxX || minY > maxY; }
    UnitBox grown(ClipperLib::cInt by) const { return {minX - by, minY - by, maxX + by, maxY + by}; }
};

// The box round the area's points, or the contour's; empty for no points.
UnitBox boxOf(const ClipperLib::Paths& area);
UnitBox boxOf(const ClipperLib::Path& contour);
// The box that two boxes share; empty where they do not meet.
UnitBox commonBox(const UnitBox& a, const UnitBox& b);
// The box's outline, as a contour to clip with.
ClipperLib::Path outlineOf(const UnitBox& box);
// What of the area lies within the box; nothing for an area wholly outside it.
ClipperLib::Paths withinBox(const ClipperLib::Paths& area, const UnitBox& box);

// Boxes filed by where they lie, all at once: which of them meet a box.
class BoxIndex {
public:
    BoxIndex();
    explicit BoxIndex(const std::vector<UnitBox>& boxes);
    ~BoxIndex();
    BoxIndex(BoxIndex&&) noexcept;
    BoxIndex& operator=(BoxIndex&&) noexcept;

    // The places of the boxes (as given) that meet the box, ascending. An empty box meets nothing.
    std::vector<size_t> meeting(const UnitBox& box) const;
    // The boxes filed: those not empty.
    size_t size() const { return size_; }

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;  // none for a few boxes
    std::vector<UnitBox> few_;
    size_t size_ = 0;
};

class NearIndex {
public:
    NearIndex() = default;
    explicit NearIndex(ClipperLib::Paths area);

    // The contours whose boxes meet the box, in the area's order. Inside the box the part is the
    // same area as the whole: a hole's box lies inside its outer contour's, so a hole comes with
    // its contour, and a contour kept without its hole lacks it only outside the box. Every
    // contour (the area as it was) when the box meets them all.
    ClipperLib::Paths near(const UnitBox& box) const;
    const ClipperLib::Paths& all() const { return area_; }

private:
    ClipperLib::Paths area_;
    BoxIndex contours_;
};

}  // namespace tvslicer
