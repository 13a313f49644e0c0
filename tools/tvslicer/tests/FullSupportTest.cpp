// Where the engine's own support goes: which steps count as overhangs, how far the support reaches
// down, what it leaves to the program's own support solids, and how small stacks widen.
#include <gtest/gtest.h>

#include <algorithm>

#include "AreaOps.h"
#include "FullSupport.h"
#include "LayerSlicer.h"

namespace {

using tvslicer::toUnits;

ClipperLib::Paths square(double x0, double y0, double x1, double y1) {
    return {{{toUnits(x0), toUnits(y0)}, {toUnits(x1), toUnits(y0)}, {toUnits(x1), toUnits(y1)}, {toUnits(x0), toUnits(y1)}}};
}

// The angle is measured from the vertical: a layer may reach rise x tan(angle) past the one below.
TEST(FullSupport, OverhangByTheAngleFromTheVertical) {
    const struct {
        const char* name;
        double stepMm, angleDeg;
        bool overhang;
    } rows[] = {
        {"a 0.15 mm step over 0.2 mm at 45 degrees", 0.15, 45, false},
        {"a 0.25 mm step over 0.2 mm at 45 degrees", 0.25, 45, true},
        {"a 0.15 mm step over 0.2 mm at 30 degrees", 0.15, 30, true},
        {"a 0.5 mm step over 0.2 mm at 75 degrees", 0.5, 75, false},
        {"a straight wall at 15 degrees", 0, 15, false},
    };
    for (const auto& row : rows) {
        const ClipperLib::Paths out =
            tvslicer::overhangOf(square(0, 0, 10 + row.stepMm, 10), square(0, 0, 10, 10), 0.2, row.angleDeg);
        EXPECT_EQ(row.overhang, tvslicer::areaMm2(out) > 1e-3) << row.name;
    }
}

// A 10 mm plate over a 4 mm column on a slab: the support reaches down to the slab, round the
// column, and leaves out the program's own support solid.
std::vector<tvslicer::LayerRegions> tee() {
    std::vector<tvslicer::LayerRegions> layers(12);
    for (size_t k = 0; k < layers.size(); ++k) {
        layers[k].z = 0.2 * double(k + 1);
        layers[k].thickness = 0.2;
        layers[k].model[0] = k < 2 ? square(-8, -8, 8, 8) : k < 10 ? square(-2, -2, 2, 2) : square(-5, -5, 5, 5);
    }
    return layers;
}

TEST(FullSupport, CarriedDownToThePartBelowAroundTheSolids) {
    SliceParams p;
    defaultSliceParams(p);
    p.fullSupport.enable = true;
    p.fullSupport.margin = 1;
    p.fullSupport.maxStackArea = 50;  // the stack is larger: it stands straight
    p.fullSupport.extruderId = 1;
    std::vector<tvslicer::LayerRegions> layers = tee();
    layers[5].support[0] = square(3, -1, 6, 1);
    tvslicer::addFullSupport(p, layers);
    // 12 x 12 round the 4 x 4 column, less the solid's part inside that.
    const double ring = 12 * 12 - 4 * 4;
    for (size_t k = 0; k < layers.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(layers[k].full[0].empty());
        const double expected = k < 2 || k >= 10 ? 0 : k == 5 ? ring - 3 * 2 : ring;
        EXPECT_NEAR(expected, tvslicer::areaMm2(layers[k].full[1]), 0.01);
    }
}

TEST(FullSupport, SmallStacksWidenDownwards) {
    SliceParams p;
    defaultSliceParams(p);
    p.fullSupport.enable = true;
    p.fullSupport.margin = 0;
    p.fullSupport.stackAngle = 45;
    p.fullSupport.maxStackArea = 120;
    std::vector<tvslicer::LayerRegions> layers = tee();
    tvslicer::addFullSupport(p, layers);
    // Right under the plate the stack reaches its edge; each layer down it grows by 0.2 mm (round
    // the 4 mm column: 12 x 12 - 4 x 4 > 120 mm^2 first at layer 4) and then stands straight.
    const auto reach = [&](size_t k) {
        double x = 0;
        for (const ClipperLib::Path& path : layers[k].full[0])
            for (const ClipperLib::IntPoint& point : path) x = std::max(x, tvslicer::toMm(point.X));
        return x;
    };
    const struct {
        size_t layer;
        double reachMm;
    } rows[] = {{9, 5}, {8, 5.2}, {5, 5.8}, {4, 6}, {2, 6}};
    for (const auto& row : rows) EXPECT_NEAR(row.reachMm, reach(row.layer), 0.01) << "layer " << row.layer;
    EXPECT_TRUE(layers[1].full[0].empty());
}

TEST(FullSupport, NothingUnlessEnabled) {
    SliceParams p;
    defaultSliceParams(p);
    std::vector<tvslicer::LayerRegions> layers = tee();
    tvslicer::addFullSupport(p, layers);
    for (const tvslicer::LayerRegions& layer : layers) EXPECT_TRUE(layer.full[0].empty() && layer.full[1].empty());
}

}  // namespace
