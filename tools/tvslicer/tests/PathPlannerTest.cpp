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

// The layers above a sloped side stand with their inner loops over this layer's edge: where even
// their inner loops would stand on sparse infill, this layer prints solid, between its infill's edge
// and the inner edge of the outer loop three layers up (the solid count). Bands narrower than a path
// print nothing.
TEST(PathPlanner, SlopedSidesGetSolidUnderTheInnerLoopsAbove) {
    SliceParams p;
    defaultSliceParams(p);
    p.layerHeight = p.firstLayerHeight = 0.2f;
    p.infill.topSolidCnt = p.infill.bottomSolidCnt = 3;
    const double w = p.pathWidth, infillEdge = 2 * w + w / 2 - p.infill.overlapRatio * w;
    struct Row {
        const char* name;
        double stepMm;
        bool solid;
    } rows[] = {
        {"a straight side", 0, false},
        {"a steep side: the band is narrower than a path", 0.1, false},
        {"a side moving in by 0.4 mm a layer", 0.4, true},
    };
    for (const Row& row : rows) {
        const std::vector<tvslicer::LayerRegions> layers = pyramid(10, row.stepMm, 16);
        const size_t i = 8;
        const tvslicer::LayerPaths planned = tvslicer::PathPlanner(p).plan(layers, i);
        const double half = 10 - double(i) * row.stepMm, inner = half - 3 * row.stepMm - w;
        int solid = 0;
        for (const tvslicer::ToolPaths& group : planned.groups)
            for (const tvslicer::Island& island : group.islands)
                for (const tvslicer::ExtrusionPath& path : island.paths) {
                    if (path.role != tvslicer::PathRole::Solid) continue;
                    ++solid;
                    for (const ClipperLib::IntPoint& pt : path.points) {
                        const double r = std::max(std::abs(toMm(pt.X)), std::abs(toMm(pt.Y)));
                        EXPECT_LE(r, half - infillEdge + 0.01) << row.name;
                        EXPECT_GE(r, inner - 0.01) << row.name;
                    }
                }
        EXPECT_EQ(row.solid, solid > 0) << row.name << ": " << solid << " solid paths";
    }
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
