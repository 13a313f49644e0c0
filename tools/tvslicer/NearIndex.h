#pragma once
// The contours of an area indexed by their bounding boxes, built once per layer: each island of a
// layer asks only for the pieces of the layer-wide areas (skins, covers, the layer below) that lie
// near it, so that a layer of many parts costs about what its parts cost one by one.
#include <memory>

#include <polyclipping/clipper.hpp>

namespace tvslicer {

// A box of integer units, bounds included.
struct UnitBox {
    ClipperLib::cInt minX = 0, minY = 0, maxX = -1, maxY = -1;
    bool empty() const { return minX > maxX || minY > maxY; }
    UnitBox grown(ClipperLib::cInt by) const { return {minX - by, minY - by, maxX + by, maxY + by}; }
};

// The box round the area's points; empty for no points.
UnitBox boxOf(const ClipperLib::Paths& area);

class NearIndex {
public:
    NearIndex();
    explicit NearIndex(ClipperLib::Paths area);
    ~NearIndex();
    NearIndex(NearIndex&&) noexcept;
    NearIndex& operator=(NearIndex&&) noexcept;

    // The contours whose boxes meet the box, in the area's order. Inside the box the part is the
    // same area as the whole: a hole's box lies inside its outer contour's, so a hole comes with
    // its contour, and a contour kept without its hole lacks it only outside the box. Every
    // contour (the area as it was) when the box meets them all.
    ClipperLib::Paths near(const UnitBox& box) const;
    const ClipperLib::Paths& all() const { return area_; }

private:
    struct Tree;
    ClipperLib::Paths area_;
    size_t boxed_ = 0;  // the contours with a box: not empty
    std::unique_ptr<Tree> tree_;
};

}  // namespace tvslicer
