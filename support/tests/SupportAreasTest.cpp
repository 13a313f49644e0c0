#include <gtest/gtest.h>

#include "PolygonTestUtil.h"
#include "SupportTestUtil.h"
#include "support/Polygons.h"
#include "support/SupportAreas.h"

using namespace support;
using namespace support_test;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// One model whose slice in layer i is slices[i].
LayerStack stackOf(const std::vector<Paths>& slices) {
    LayerStack stack;
    for (const Paths& s : slices) stack.push_back({ModelContours{0, s}});
    return stack;
}

double areaOf(const Paths& paths) {
    double a = 0;
    for (const Path& p : paths) a += ClipperLib::Area(p);
    return a;
}

SupportAreas setUp(const SupportParams& params = SupportParams()) {
    SupportAreas areas;
    areas.reset();
    areas.setup(params, {});
    return areas;
}

}  // namespace

TEST(SupportAreas, ParametersFromTheSettings) {
    SupportAreas a = setUp();
    EXPECT_EQ(a.layerUm, 200);
    EXPECT_EQ(a.stepUm, 200);
    EXPECT_EQ(a.minArea, 40000);
    EXPECT_EQ(a.spacingUm, 3600);
    EXPECT_EQ(a.halfSpacing, 1800);
    EXPECT_EQ(a.clearStep, 2000);
    EXPECT_EQ(a.halfClear, 1000);
    EXPECT_EQ(a.ringStep, 3132);
    EXPECT_EQ(a.halfRing, 1566);
    EXPECT_EQ(a.openRadius, 50);
    for (const auto& [height, radius] : {std::pair{0.1f, 25}, {0.05f, 13}, {0.01f, 12}, {1.0f, 50}}) {
        SupportParams p;
        p.layerHeight = height;
        EXPECT_EQ(setUp(p).openRadius, radius) << height;
    }
    // A model on the platform starts in layer 1: its offset of 0.1 mm over 0.2 mm layers rounds up.
    SupportAreas b;
    b.setup(SupportParams(), {tvmesh::BBox({0, 0, 0}, {1, 1, 1}), tvmesh::BBox({0, 0, 2}, {1, 1, 3})});
    EXPECT_EQ(b.firstLayers, (std::vector<int32_t>{1, 10}));  // 2.1 / 0.2 lies just below 10.5 in floats
}

TEST(SupportAreas, OpeningRemovesThinPartsAndKeepsTheRest) {
    const SupportAreas a = setUp();
    Paths out;
    // A 10 mm square with a 60 µm wide whisker.
    a.openArea({square(0, 0, 10000), rectangle(10000, 5000, 20000, 5060)}, 50, out);
    // The whisker's root within the opening radius stays.
    ASSERT_EQ(out.size(), 1u);
    const IntBox box = pathsBox(out);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxY, 10000);
    EXPECT_LE(box.maxX, 10100);
    a.openArea({rectangle(0, 0, 20000, 90)}, 50, out);
    EXPECT_TRUE(out.empty());
}

TEST(SupportAreas, PathsEqualComparesPointsInOrder) {
    EXPECT_TRUE(pathsEqual({square(0, 0, 10)}, {square(0, 0, 10)}));
    EXPECT_FALSE(pathsEqual({square(0, 0, 10)}, {reversed(square(0, 0, 10))}));
    EXPECT_FALSE(pathsEqual({square(0, 0, 10)}, {square(0, 0, 10), square(0, 0, 10)}));
}

struct RegionCase {
    const char* name;
    Paths lower;  // layer 0
    Paths upper;  // layer 1
    bool hasArea;
    bool wholePiece;
};

class RegionTable : public testing::TestWithParam<RegionCase> {};

TEST_P(RegionTable, AreaOfTheUpperLayer) {
    const RegionCase& c = GetParam();
    SupportAreas a = setUp();
    AreaStack regions;
    a.lineRegions(stackOf({c.lower, c.upper}), SupportParams(), regions);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_TRUE(regions[0].empty());
    ASSERT_EQ(regions[1].size(), 1u);
    ASSERT_EQ(regions[1][0].regions.size(), 1u);
    const AreaRegion& r = regions[1][0].regions[0];
    EXPECT_EQ(!r.area.empty(), c.hasArea);
    EXPECT_EQ(r.wholePiece, c.wholePiece);
    EXPECT_FALSE(r.piece.empty());
    if (!c.hasArea) return;
    // What needs support lies beyond the reach of the layer below.
    Paths reach, inside;
    offsetPaths(c.lower, 200, reach);
    intersectPaths(r.area, reach, inside);
    EXPECT_LT(areaOf(inside), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegionTable,
    testing::Values(
        RegionCase{"VerticalWall", {square(0, 0, 10000)}, {square(0, 0, 10000)}, false, false},
        // Steeper than the overhang angle: 150 µm beyond the layer below, within the 200 µm allowed.
        RegionCase{"SteepSlope", {square(0, 0, 10000)}, {square(-150, -150, 10300)}, false, false},
        RegionCase{"FloatingIsland", {square(30000, 0, 5000)}, {square(0, 0, 10000)}, true, true},
        RegionCase{"Overhang", {square(0, 0, 10000)}, {rectangle(0, 0, 20000, 10000)}, true, false},
        // A 150 x 150 µm bump is less than the smallest area worth supporting.
        RegionCase{"TinyRemainder",
                   {square(0, 0, 10000)},
                   {{{0, 0}, {10000, 0}, {10000, 5000}, {10150, 5000}, {10150, 5150}, {10000, 5150}, {10000, 10000},
                     {0, 10000}}},
                   false,
                   false}),
    [](const testing::TestParamInfo<RegionCase>& info) { return info.param.name; });

TEST(SupportAreas, ASingleLayerMakesNoRegionAndOnlyPreparationReports) {
    SupportAreas a;
    a.reset();
    ProgressLog log;
    a.setProgress(ProgressLog::record, &log, 25, 60);
    AreaStack regions;
    a.lineRegions(stackOf({{square(0, 0, 10000)}}), SupportParams(), regions);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_TRUE(regions[0].empty());
    // Preparation reports up to the first mark: 25 + 35 x 0.1.
    EXPECT_EQ(log.values, (std::vector<unsigned>{28}));
}

TEST(SupportAreas, FirstLayerLimitKeepsOnlyLayersBelowTheModelsBottom) {
    SupportParams p;
    p.belowBottomOnly = true;
    SupportAreas a;
    a.reset();
    a.setup(p, {tvmesh::BBox({0, 0, 0.2f}, {1, 1, 1})});
    LayerStack prepared;
    a.prepareLayers(stackOf({{square(0, 0, 10000)}, {square(0, 0, 10000)}, {square(0, 0, 10000)}}), prepared);
    // First layer round((0.2 + 0.1) / 0.2) = 2: layers 0 and 1 are kept.
    EXPECT_FALSE(prepared[1][0].contours.empty());
    EXPECT_TRUE(prepared[2][0].contours.empty());
}
