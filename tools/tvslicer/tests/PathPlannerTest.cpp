// Where the planner puts solid skin on sloped sides: a stack of shrinking squares stands for a
// pyramid whose sides move in by a set step each layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LayerSlicer.h"
#include "PathPlanner.h"

namespace {

using tvslicer::toMm;
using tvslicer::toUnits;

std::vector<tvslicer::LayerRegions> pyramid(double halfMm, double stepMm, int count) {
    std::vector<tvslicer::LayerRegions> layers;
    layers.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
        const ClipperLib::cInt h = toUnits(halfMm - k * stepMm);
        layers[size_t(k)].z = 0.2 * (k + 1);
        layers[size_t(k)].thickness = 0.2;
        layers[size_t(k)].model[0] = {{{-h, -h}, {h, -h}, {h, h}, {-h, h}}};
    }
    return layers;
}

// 0.2 mm layers with three solid layers at top and bottom.
SliceParams solidCountParams() {
    SliceParams p;
    defaultSliceParams(p);
    p.layerHeight = p.firstLayerHeight = 0.2f;
    p.infill.topSolidCnt = p.infill.bottomSolidCnt = 3;
    return p;
}

// How far in from the part's edge its infill begins: two shell loops, less the infill's overlap.
double infillEdgeMm(const SliceParams& p) {
    const double w = p.pathWidth;
    return 2 * w + w / 2 - p.infill.overlapRatio * w;
}

// A path's length, back to its start for a loop.
double lengthMm(const tvslicer::ExtrusionPath& path) {
    const ClipperLib::Path& points = path.points;
    double mm = 0;
    for (size_t k = 1; k < points.size() + (path.closed ? 1 : 0); ++k) {
        const ClipperLib::IntPoint &a = points[k - 1], &b = points[k % points.size()];
        mm += std::hypot(toMm(a.X - b.X), toMm(a.Y - b.Y));
    }
    return mm;
}

// The layers above a sloped side stand with their loops over this layer's edge: where they would
// stand on sparse infill, this layer prints solid, between its infill's edge and the infill's edge
// three layers up (the solid count). Bands narrower than a path print nothing, bands a few paths
// wide print as loops along the shell, wider ones as rows.
TEST(PathPlanner, SlopedSidesGetSolidUnderTheInnerLoopsAbove) {
    const SliceParams p = solidCountParams();
    const double w = p.pathWidth, infillEdge = infillEdgeMm(p);
    enum class Solid { None, Loops, Rows };
    struct Row {
        const char* name;
        double stepMm;
        Solid solid;
        bool middle = false;  // a loop narrower than a path fills the gap between the innermost loops
    } rows[] = {
        {"a straight side", 0, Solid::None},
        {"a steep side: the band is narrower than a path", 0.1, Solid::None},
        {"a side moving in by 0.2 mm a layer: a band 1.5 paths wide, its middle filled", 0.2, Solid::Loops, true},
        // Its second ring is a path wide at most: its loops would touch or, at the least unevenness,
        // lie over each other, so the gap between the edge loops takes a middle of its own width.
        {"a side moving in by 0.4 mm a layer: a band 3 paths wide, its middle filled", 0.4, Solid::Loops, true},
        {"a gentle side moving in by 2 mm a layer: a band of rows", 2.0, Solid::Rows},
    };
    for (const Row& row : rows) {
        const std::vector<tvslicer::LayerRegions> layers = pyramid(30, row.stepMm, 16);
        const size_t i = 8;
        const tvslicer::LayerPaths planned = tvslicer::PathPlanner(p).plan(layers, i);
        const double half = 30 - double(i) * row.stepMm, inner = half - 3 * row.stepMm - infillEdge;
        int loops = 0, lines = 0, middles = 0;
        for (const tvslicer::ToolPaths& group : planned.groups)
            for (const tvslicer::Island& island : group.islands)
                for (const tvslicer::ExtrusionPath& path : island.paths) {
                    if (path.role != tvslicer::PathRole::Solid) continue;
                    ++(path.closed ? loops : lines);
                    middles += path.closed && path.widthMm > 0 && path.widthMm < w ? 1 : 0;
                    for (const ClipperLib::IntPoint& pt : path.points) {
                        const double r = std::max(std::abs(toMm(pt.X)), std::abs(toMm(pt.Y)));
                        EXPECT_LE(r, half - infillEdge + 0.01) << row.name;
                        EXPECT_GE(r, inner - 0.01) << row.name;
                    }
                }
        EXPECT_EQ(row.solid == Solid::Loops, loops > 0) << row.name << ": " << loops << " solid loops";
        EXPECT_EQ(row.solid == Solid::Rows, lines > 0) << row.name << ": " << lines << " solid rows";
        EXPECT_EQ(row.middle, middles > 0) << row.name << ": " << middles << " loops along the middle";
    }
}

// A band of skin along a sloped side is filled once: where its innermost loops would lie less than a
// path apart, over each other, one loop of the gap's width fills the middle instead. What the solid
// paths lay (length times width) matches the band, from the infill's edge to the infill's edge three
// layers up, within what the step widths of the middle loop allow.
TEST(PathPlanner, SkinBandsAreFilledOnce) {
    const SliceParams p = solidCountParams();
    const double w = p.pathWidth, infillEdge = infillEdgeMm(p);
    const struct {
        const char* name;
        double stepMm;
    } rows[] = {
        {"a band 1.65 paths wide: two loops and a thin middle", 0.22},
        {"a band 2.4 paths wide: two loops and a wide middle", 0.32},
        {"a band 3.15 paths wide: four loops", 0.42},
        {"a band 4.65 paths wide: four loops and a wide middle", 0.62},
    };
    for (const auto& row : rows) {
        const size_t i = 8;
        const tvslicer::LayerPaths planned = tvslicer::PathPlanner(p).plan(pyramid(30, row.stepMm, 16), i);
        double laidMm2 = 0;
        for (const tvslicer::Island& island : planned.groups.at(0).islands)
            for (const tvslicer::ExtrusionPath& path : island.paths)
                if (path.role == tvslicer::PathRole::Solid) laidMm2 += lengthMm(path) * (path.widthMm > 0 ? path.widthMm : w);
        // The band holds the centres of its paths: what they lay reaches half a path past either edge.
        const double half = 30 - double(i) * row.stepMm, outside = half - infillEdge + w / 2,
                     inside = half - 3 * row.stepMm - infillEdge - w / 2, bandMm2 = 4 * (outside * outside - inside * inside);
        EXPECT_LE(laidMm2, 1.03 * bandMm2) << row.name;
        EXPECT_GE(laidMm2, 0.9 * bandMm2) << row.name;
    }
}

// Sparse infill meets a band of skin as it meets the shell: its rows end the infill's overlap short
// of the band's edge loop, and no row near the band's edge lies along that loop.
TEST(PathPlanner, SparseInfillKeepsClearOfSkinBands) {
    SliceParams p = solidCountParams();
    p.infill.sparseCombineCnt = 1;
    const double w = p.pathWidth, step = 0.6;
    const size_t i = 8;
    const tvslicer::LayerPaths planned = tvslicer::PathPlanner(p).plan(pyramid(30, step, 16), i);
    // The band's inner edge loop runs round the infill's edge three layers up.
    const double bandEdge = 30 - double(i) * step - 3 * step - infillEdgeMm(p), clear = (1 - p.infill.overlapRatio) * w;
    int rows = 0;
    for (const tvslicer::Island& island : planned.groups.at(0).islands)
        for (const tvslicer::ExtrusionPath& path : island.paths) {
            if (path.role != tvslicer::PathRole::Sparse) continue;
            ++rows;
            for (const ClipperLib::IntPoint& pt : path.points)
                EXPECT_LE(std::max(std::abs(toMm(pt.X)), std::abs(toMm(pt.Y))), bandEdge - clear + 0.01);
        }
    EXPECT_GT(rows, 5);
}

// Rows of sparse infill across a disc end in short chords at its rim: none is shorter than the
// gap between rows, as reaching such a stub would cost a travel for nothing the walls do not hold.
TEST(PathPlanner, SparseInfillLeavesNoStubsAtTheRim) {
    SliceParams p;
    defaultSliceParams(p);
    p.layerHeight = p.firstLayerHeight = 0.2f;
    p.infill.shape = 0;
    p.infill.sparseCombineCnt = 1;
    std::vector<tvslicer::LayerRegions> layers;
    layers.resize(16);
    for (size_t k = 0; k < layers.size(); ++k) {
        layers[k].z = 0.2 * double(k + 1);
        layers[k].thickness = 0.2;
        // Its infill area (0.94 mm in) reaches 0.03 mm past the fourth row of the fixed 2.67 mm grid.
        ClipperLib::Path disc;
        for (int a = 0; a < 360; ++a)
            disc.emplace_back(toUnits(11.64 * std::cos(2 * M_PI * a / 360)), toUnits(11.64 * std::sin(2 * M_PI * a / 360)));
        layers[k].model[0] = {disc};
    }
    const tvslicer::LayerPaths planned = tvslicer::PathPlanner(p).plan(layers, 8);
    const double gap = p.pathWidth / p.infill.density;
    int rows = 0;
    for (const tvslicer::Island& island : planned.groups.at(0).islands)
        for (const tvslicer::ExtrusionPath& path : island.paths) {
            if (path.role != tvslicer::PathRole::Sparse) continue;
            ++rows;
            const double length = std::hypot(toMm(path.points.back().X - path.points.front().X),
                                              toMm(path.points.back().Y - path.points.front().Y));
            EXPECT_GE(length, gap - 1e-3);
        }
    EXPECT_GT(rows, 5);
}

}  // namespace

// The top of a small part closes like a big one's: each of its solid layers fills the area inside
// the shells, however short the loops round that area would be.
TEST(PathPlanner, SmallPartsCloseTheirTop) {
    const SliceParams p = solidCountParams();
    const double w = p.pathWidth, infillEdge = infillEdgeMm(p);
    for (const double sideMm : {3.5, 5.0, 8.0}) {
        const std::vector<tvslicer::LayerRegions> layers = pyramid(sideMm / 2, 0, 16);
        const double inner = sideMm - 2 * infillEdge;
        for (const size_t i : {size_t(13), size_t(15)}) {
            const tvslicer::LayerPaths planned = tvslicer::PathPlanner(p).plan(layers, i);
            double solidMm = 0;
            for (const tvslicer::ToolPaths& group : planned.groups)
                for (const tvslicer::Island& island : group.islands)
                    for (const tvslicer::ExtrusionPath& path : island.paths)
                        if (path.role == tvslicer::PathRole::Solid)
                            for (size_t k = 1; k < path.points.size(); ++k)
                                solidMm += std::hypot(toMm(path.points[k].X - path.points[k - 1].X),
                                                      toMm(path.points[k].Y - path.points[k - 1].Y));
            // Paths one width apart over the inner square, less what the rows' ends leave.
            EXPECT_GE(solidMm, 0.7 * inner * inner / w) << sideMm << " mm cube, layer " << i;
        }
    }
}
