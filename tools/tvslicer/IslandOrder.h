#pragma once
// The order in which a layer's parts print: each next the island whose entry lies nearest the
// nozzle. The entries are in a spatial index, so that a bed of thousands of parts costs about what
// its parts cost one by one, not their square.
#include <memory>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "PathPlanner.h"

namespace tvslicer {

// How far the nozzle at from is from where it would enter the island: the nearest vertex of its
// first path when that is a loop, else the nearer end of that path (mm).
double entryDistance(const Island& island, const ClipperLib::IntPoint& from);

class IslandOrder {
public:
    // The islands, none without paths.
    explicit IslandOrder(std::vector<const Island*> islands);
    ~IslandOrder();
    bool empty() const { return left_ == 0; }
    // The island whose entry lies nearest from, the first of the given order among equals; it is
    // taken out.
    const Island* takeNearest(const ClipperLib::IntPoint& from);

private:
    struct Entries;
    std::vector<const Island*> islands_;
    size_t left_ = 0;
    std::unique_ptr<Entries> entries_;
};

}  // namespace tvslicer
