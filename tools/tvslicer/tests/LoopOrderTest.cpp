// The order in which a run of loops prints: each next the loop that starts nearest where the one
// before ended, as a walk over all of them would find it, ties to the first loop; a shell loop
// whose start the seam mode fixes is reached there.
#include <gtest/gtest.h>

#include <random>

#include "LoopOrder.h"

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

double squared(const IntPoint& a, const IntPoint& b) {
    const double dx = double(a.X - b.X), dy = double(a.Y - b.Y);
    return dx * dx + dy * dy;
}

// A square loop of the given side (units) at (x, y), of `per` points a side.
tvslicer::ExtrusionPath square(cInt x, cInt y, cInt side, int per, tvslicer::PathRole role) {
    ClipperLib::Path points;
    const IntPoint corners[] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < per; ++k) {
            const IntPoint &a = corners[c], &b = corners[(c + 1) % 4];
            points.emplace_back(a.X + (b.X - a.X) * k / per, a.Y + (b.Y - a.Y) * k / per);
        }
    return {role, true, points};
}

// The places where the nozzle may start each loop: its fixed start, else about 32 of its points.
std::vector<size_t> startsOf(const SliceParams& p, const tvslicer::ExtrusionPath& loop) {
    if (const std::optional<size_t> seam = tvslicer::fixedSeam(p, loop)) return {*seam};
    std::vector<size_t> starts;
    for (size_t v = 0; v < loop.points.size(); v += std::max<size_t>(1, loop.points.size() / 32)) starts.push_back(v);
    return starts;
}

// The oracle: every start of every loop left, the nearest first, then the loop first given.
std::vector<ClipperLib::Path> orderByWalk(const SliceParams& p, std::vector<tvslicer::ExtrusionPath> loops, IntPoint from) {
    std::vector<ClipperLib::Path> ordered;
    while (!loops.empty()) {
        size_t next = 0;
        IntPoint exit = from;
        double best = std::numeric_limits<double>::infinity();
        for (size_t k = 0; k < loops.size(); ++k)
            for (const size_t v : startsOf(p, loops[k]))
                if (squared(loops[k].points[v], from) < best) best = squared(loops[k].points[v], from), next = k, exit = loops[k].points[v];
        from = exit;
        ordered.push_back(loops[next].points);
        loops.erase(loops.begin() + long(next));
    }
    return ordered;
}

TEST(LoopOrder, NearestStartFirstAndTheFirstLoopOnATie) {
    const struct {
        const char* name;
        tvslicer::PathRole role;
        int startMode;
    } cases[] = {
        {"fill loops", tvslicer::PathRole::Solid, 0},
        {"shell loops starting nearest a point", tvslicer::PathRole::OuterShell, 0},
        {"shell loops starting at a sharp corner", tvslicer::PathRole::InnerShell, 2},
        {"shell loops starting at random", tvslicer::PathRole::OuterShell, 3},
    };
    for (const auto& c : cases) {
        SliceParams p;
        defaultSliceParams(p);
        p.shell.startMode = c.startMode;
        std::mt19937 random(11);
        std::vector<tvslicer::ExtrusionPath> loops;
        // Coarse and fine loops on a coarse grid, some at the same place: ties are frequent.
        for (int k = 0; k < 300; ++k)
            loops.push_back(square(cInt(random() % 20) * 1000, cInt(random() % 20) * 1000, 500 + cInt(random() % 2) * 500,
                                   random() % 4 == 0 ? 20 : 1, c.role));
        // A loop of no points has no start: it comes last, as the walk leaves it.
        loops.insert(loops.begin() + 5, tvslicer::ExtrusionPath{c.role, true, {}});
        const std::vector<ClipperLib::Path> expected = orderByWalk(p, loops, IntPoint(5500, 4500));
        const std::vector<tvslicer::ExtrusionPath> ordered = tvslicer::nearestFirst(p, loops, IntPoint(5500, 4500));
        ASSERT_EQ(expected.size(), ordered.size()) << c.name;
        for (size_t k = 0; k < ordered.size(); ++k) ASSERT_EQ(expected[k], ordered[k].points) << c.name << ": loop " << k;
    }
}

}  // namespace
