// The order in which a layer's parts print: the nearest entry next, as a walk over all of them
// would find it, ties to the first part.
#include <gtest/gtest.h>

#include <random>

#include "IslandOrder.h"

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// A square loop of the given side (units) at (x, y), or an open line across it.
tvslicer::Island part(cInt x, cInt y, cInt side, bool loop) {
    tvslicer::Island island;
    if (loop) island.paths.push_back({tvslicer::PathRole::OuterShell, true, {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}});
    else island.paths.push_back({tvslicer::PathRole::Sparse, false, {{x, y}, {x + side, y + side}}});
    return island;
}

// The nearest entry to from among the parts left, the first of them on a tie.
size_t nearestByWalk(const std::vector<tvslicer::Island>& parts, const std::vector<bool>& taken, const IntPoint& from) {
    size_t best = parts.size();
    for (size_t k = 0; k < parts.size(); ++k)
        if (!taken[k] && (best == parts.size() || tvslicer::entryDistance(parts[k], from) < tvslicer::entryDistance(parts[best], from)))
            best = k;
    return best;
}

TEST(IslandOrder, NearestEntryFirstAndTheFirstPartOnATie) {
    std::mt19937 random(7);
    std::vector<tvslicer::Island> parts;
    // Loops and lines on a coarse grid, some at the same place: ties are frequent.
    for (int k = 0; k < 300; ++k)
        parts.push_back(part(cInt(random() % 20) * 1000, cInt(random() % 20) * 1000, 500 + cInt(random() % 2) * 500, random() % 3 != 0));
    std::vector<const tvslicer::Island*> given;
    for (const tvslicer::Island& island : parts) given.push_back(&island);
    tvslicer::IslandOrder order(given);
    std::vector<bool> taken(parts.size(), false);
    IntPoint from(7000, 3000);
    for (size_t n = 0; n < parts.size(); ++n) {
        ASSERT_FALSE(order.empty());
        const size_t expected = nearestByWalk(parts, taken, from);
        const tvslicer::Island* next = order.takeNearest(from);
        ASSERT_EQ(&parts[expected], next) << "part " << n;
        taken[expected] = true;
        // The nozzle leaves where the part's first path ends.
        from = next->paths.front().points.back();
    }
    EXPECT_TRUE(order.empty());
}

}  // namespace
