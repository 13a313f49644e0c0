#include <gtest/gtest.h>

#include "MeshBuilders.h"
#include "PolygonTestUtil.h"
#include "SupportTestUtil.h"
#include "support/LineSupport.h"

using namespace support;
using namespace support_test;
using ClipperLib::IntPoint;
using ClipperLib::Paths;

namespace {

// A slice cache of 60 layers (0.2 mm): a far post keeps the layers, and a block near the origin
// whose top lies in layer topLayer (none when negative).
ModelSliceData sliced(int topLayer) {
    std::vector<tvmesh::MeshPtr> meshes{boxMesh({100, 100, 0}, {101, 101, 12})};
    if (topLayer >= 0) meshes.push_back(boxMesh({-20, -20, 0}, {20, 20, (topLayer + 1) * 0.2f}));
    ModelSliceData cache;
    cache.update(inputOf(meshes), SupportParams(), nullptr, nullptr, 0, 100);
    return cache;
}

// Areas of model 1 only in the given layers, each the same square.
AreaStack areasAt(size_t layers, const std::vector<int>& at, const Paths& area) {
    AreaStack stack(layers);
    for (const int i : at) {
        ModelAreas m;
        m.modelIndex = 1;
        m.regions.push_back({area, area, {}, false});
        stack[i].push_back(m);
    }
    return stack;
}

std::vector<SupportPath> columns(ModelSliceData& cache, const AreaStack& areas, LineSupport* used = nullptr) {
    LineSupport lines(&cache);
    std::vector<SupportPath> paths;
    EXPECT_EQ(lines.run(paths, areas, nullptr, nullptr, 62, 95), 0);
    if (used) *used = lines;
    return paths;
}

}  // namespace

TEST(LineSupport, DefaultsAndGridPitch) {
    ModelSliceData cache;
    LineSupport lines(&cache);
    EXPECT_EQ(lines.spacing + lines.columnSize, 3000);
    EXPECT_EQ(lines.columnSize / 4, 500);
    lines.setSpacing(200);
    lines.setColumnSize(1500);
    EXPECT_EQ(lines.spacing + lines.columnSize, 1700);
    EXPECT_EQ(lines.columnSize / 4, 375);
}

TEST(LineSupport, GridIsCentredOnTheBounds) {
    ModelSliceData cache = sliced(-1);
    // 10 mm wide with a 3 mm pitch: four columns from 0.5 to 9.5 mm.
    const auto paths = columns(cache, areasAt(60, {50}, {rectangle(0, 0, 10000, 1000)}));
    std::vector<int64_t> xs;
    for (const SupportPath& p : paths) xs.push_back(p.points[0].x);
    EXPECT_EQ(xs, (std::vector<int64_t>{500, 3500, 6500, 9500}));
    for (const SupportPath& p : paths) {
        EXPECT_EQ(p.points[0].y, 500);
        EXPECT_EQ(p.modelIndex, 1);
        EXPECT_TRUE(p.topContact && p.bottomFoot);
        EXPECT_EQ(p.normal[2], -1.0f);
    }
}

struct ColumnCase {
    const char* name;
    int modelTop;                  // top layer of the block under the area, -1 for none
    std::vector<int> areaLayers;   // layers holding the area
    Paths area;
    std::vector<std::pair<int, int>> expected;  // (top, bottom) layers of the columns at (0, 0)
};

class ColumnTable : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnTable, ColumnsOfTheGridPointAtTheOrigin) {
    const ColumnCase& c = GetParam();
    ModelSliceData cache = sliced(c.modelTop);
    std::vector<std::pair<int, int>> got;
    for (const SupportPath& p : columns(cache, areasAt(60, c.areaLayers, c.area))) {
        if (p.points[0].x != 0 || p.points[0].y != 0) continue;
        ASSERT_EQ(p.points.size(), 2u);
        got.emplace_back(p.points[0].layer, p.points[1].layer);
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnTable,
    testing::Values(
        ColumnCase{"ToThePlatform", -1, {50}, {square(-100, -100, 200)}, {{50, 0}}},
        ColumnCase{"TooCloseAboveTheModel", 48, {50}, {square(-100, -100, 200)}, {}},
        ColumnCase{"OnTheModel", 40, {50}, {square(-100, -100, 200)}, {{50, 40}}},
        // Only the search square touches the areas on either side (400 µm away): one top in the
        // middle of the run.
        ColumnCase{"GrazedRun",
                   -1,
                   {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
                   {square(400, -100, 200), square(-600, -100, 200)},
                   {{25, 0}}},
        // The highest column reaches the platform and passes the lower tops.
        ColumnCase{"LowerTopsDropped", -1, {30, 40, 50}, {square(-100, -100, 200)}, {{50, 0}}}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return info.param.name; });

TEST(LineSupport, FindModelLayerSearchesFromTheGap) {
    ModelSliceData cache = sliced(40);
    LineSupport lines(&cache);
    ModelLayer out;
    EXPECT_EQ(lines.findModelLayer(out, {0, 0}, 50, true, 1).layer, 40);
    EXPECT_EQ(out.modelIndex, 1);
    EXPECT_EQ(lines.findModelLayer(out, {0, 0}, 0, true, 1).layer, 0);
    EXPECT_EQ(lines.findModelLayer(out, {0, 0}, 20, false, 1).layer, 21);
    const ModelLayer none = lines.findModelLayer(out, {0, 0}, 59, false, 1);
    EXPECT_EQ(none.modelIndex, -1);
    EXPECT_EQ(none.layer, -1);
}

TEST(LineSupport, InsideBoxedPolygonHonoursHoles) {
    const BoxedPolygon ring{{pathBox(square(0, 0, 100)), square(0, 0, 100)},
                            {pathBox(square(25, 25, 50)), reversed(square(25, 25, 50))}};
    EXPECT_TRUE(insideBoxedPolygon({10, 10}, ring));
    EXPECT_TRUE(insideBoxedPolygon({0, 50}, ring));
    EXPECT_FALSE(insideBoxedPolygon({50, 50}, ring));
    EXPECT_FALSE(insideBoxedPolygon({150, 50}, ring));
    EXPECT_FALSE(insideBoxedPolygon({10, 10}, BoxedPolygon()));
}

TEST(LineSupport, OutOfRangeLayersAreRefused) {
    ModelSliceData cache;
    LineSupport lines(&cache);
    int32_t model = -1;
    EXPECT_FALSE(lines.nearRegion({0, 0}, 3, model));
    EXPECT_FALSE(lines.insideRegion({0, 0}, -1, model));
}
