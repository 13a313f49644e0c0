// The node variant of tree supports and its branch merging.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "MeshBuilders.h"
#include "SupportTestUtil.h"
#include "support/BranchMerger.h"
#include "support/NodeTreeSupport.h"

using namespace support;
using namespace support_test;

namespace {

// 0.2 mm layers: a plate in layers 60 to 69 and optional blocks below it.
ModelSliceData sliced(const std::vector<tvmesh::MeshPtr>& blocks = {}) {
    std::vector<tvmesh::MeshPtr> meshes{boxMesh({-30, -30, 12}, {30, 30, 14})};
    meshes.insert(meshes.end(), blocks.begin(), blocks.end());
    ModelSliceData cache;
    cache.update(inputOf(meshes), SupportParams(), nullptr, nullptr, 0, 100);
    return cache;
}

SupportPath tip(int64_t x, int64_t y, int32_t layer, float nx = 0, float ny = 0, float nz = -1) {
    SupportPath p;
    p.points.push_back({x, y, layer});
    p.normal[0] = nx;
    p.normal[1] = ny;
    p.normal[2] = nz;
    p.topContact = true;
    return p;
}

// A routed column from (x, y) at layer top straight down to layer 0.
PathNodePtr column(int64_t x, int64_t y, int32_t top) {
    SupportPath p = tip(x, y, top);
    p.points.push_back({x, y, 0});
    return std::make_shared<PathNode>(p);
}

// 200 layers with nothing near the origin but what is given: a far post keeps the layers.
ModelSliceData tall(const std::vector<tvmesh::MeshPtr>& blocks = {}) {
    std::vector<tvmesh::MeshPtr> meshes{boxMesh({100, 100, 0}, {101, 101, 40})};
    meshes.insert(meshes.end(), blocks.begin(), blocks.end());
    ModelSliceData cache;
    cache.update(inputOf(meshes), SupportParams(), nullptr, nullptr, 0, 100);
    return cache;
}

}  // namespace

TEST(NodeTreeSupport, TipsLeaveAlongTheNormal) {
    ModelSliceData cache = sliced();
    NodeTreeSupport trees(cache);
    const SupportParams params;
    const float s = std::sqrt(0.5f);
    std::vector<SupportPath> paths{tip(0, 0, 60), tip(0, 0, 60, s, 0, -s), tip(0, 0, 60, 0.99f, 0, -0.14f),
                                   tip(0, 0, 60, 1, 0, 0), tip(0, 0, 60, 0, 0, 1), tip(0, 0, 0)};
    trees.offsetTips(paths, params);
    ASSERT_EQ(paths.size(), 3u);  // sideways, upward and layer-0 tips are dropped
    // Straight down: tipLayers below.
    EXPECT_EQ(paths[0].points[1].x, 0);
    EXPECT_EQ(paths[0].points[1].layer, 57);
    // 45 degrees: 0.6 mm along the normal's x part.
    EXPECT_EQ(paths[1].points[1].x, static_cast<int64_t>(s * 0.6f * 1000 + 0.5f));
    // Nearly sideways: the step is held to a post diameter.
    EXPECT_LE(std::hypot(double(paths[2].points[1].x), double(paths[2].points[1].y)), 2000.5);
}

TEST(NodeTreeSupport, RouteToThePlatformWithAndWithoutAFoot) {
    // A block at x >= 10 mm reaching into the base layers.
    ModelSliceData cache = sliced({boxMesh({10, -5, 0}, {20, 5, 0.3f})});
    NodeTreeSupport trees(cache);
    std::vector<PathNodePtr> nodes;
    trees.route(nodes, {tip(0, 0, 60), tip(9000, 0, 60)}, SupportParams(), nullptr, nullptr, 40, 100);
    ASSERT_EQ(nodes.size(), 2u);
    // Free: support point, tip, base top, platform, with a foot.
    const SupportPath& free = nodes[0]->path;
    ASSERT_EQ(free.points.size(), 4u);
    EXPECT_EQ(free.points[2].layer, 2);
    EXPECT_EQ(free.points[3].layer, 0);
    EXPECT_TRUE(free.bottomFoot);
    // Within the clearance of the block in the base layers: straight to the platform, no foot.
    const SupportPath& near = nodes[1]->path;
    ASSERT_EQ(near.points.size(), 3u);
    EXPECT_EQ(near.points[2].layer, 0);
    EXPECT_FALSE(near.bottomFoot);
}

TEST(NodeTreeSupport, RouteEndsOnTheModelBelow) {
    ModelSliceData cache = sliced({boxMesh({-5, -5, 0}, {5, 5, 4})});
    NodeTreeSupport trees(cache);
    std::vector<PathNodePtr> nodes;
    trees.route(nodes, {tip(0, 0, 60)}, SupportParams(), nullptr, nullptr, 40, 100);
    ASSERT_EQ(nodes.size(), 1u);
    const SupportPath& p = nodes[0]->path;
    EXPECT_TRUE(p.bottomFoot);
    // The block's top layer is 19; a point min(tipLayers, baseLayers) above it first.
    EXPECT_EQ(p.points.back().layer, 19);
    EXPECT_EQ(p.points[p.points.size() - 2].layer, 21);
}

TEST(NodeTreeSupport, RouteAlongAWallLeansOnIt) {
    // The wall's face lies 0.25 mm from the route, within the tip radius (0.3 mm) and the clearance.
    ModelSliceData cache = sliced({boxMesh({0.25f, -5, 0}, {10, 5, 8})});
    NodeTreeSupport trees(cache);
    std::vector<SupportPath> paths{tip(0, 0, 60)};
    trees.offsetTips(paths, SupportParams());
    trees.routeDown(paths, SupportParams(), nullptr, nullptr, 40, 100);
    ASSERT_EQ(paths[0].points.size(), 4u);
    // Contact begins in layer 39 (the wall's top); six layers in a row end the route at 34.
    EXPECT_EQ(paths[0].points[3].layer, 34);
    EXPECT_EQ(paths[0].points[3].x, 300);
    EXPECT_EQ(paths[0].points[2].layer, 36);
    EXPECT_EQ(paths[0].points[2].x, 0);
}

TEST(NodeTreeSupport, RouteHuggingAModelIsDropped) {
    // Everywhere within half a post diameter of a block's wall (0.5 mm away).
    ModelSliceData cache = sliced({boxMesh({0.5f, -5, 0}, {10, 5, 12})});
    NodeTreeSupport trees(cache);
    std::vector<SupportPath> paths{tip(0, 0, 60)};
    paths[0].points.push_back({0, 0, 0});
    trees.dropHuggingPaths(paths, SupportParams());
    EXPECT_TRUE(paths.empty());
    std::vector<SupportPath> apart{tip(-5000, 0, 60)};
    apart[0].points.push_back({-5000, 0, 0});
    trees.dropHuggingPaths(apart, SupportParams());
    EXPECT_EQ(apart.size(), 1u);
}

TEST(NodeTreeSupport, StraightPathTest) {
    ModelSliceData cache = sliced({boxMesh({-5, -5, 2}, {5, 5, 4})});
    NodeTreeSupport trees(cache);
    EXPECT_TRUE(trees.isStraightPathClear({}));
    EXPECT_FALSE(trees.isStraightPathClear({{0, 0, 59}, {0, 0, 0}}));
    EXPECT_TRUE(trees.isStraightPathClear({{8000, 0, 59}, {8000, 0, 0}}));
    EXPECT_TRUE(trees.isStraightPathClear({{0, 0, 59}, {0, 0, 21}}));
}

TEST(NodeTreeSupport, RoutesKeepTheirOrderWithoutBracing) {
    ModelSliceData cache = sliced();
    NodeTreeSupport trees(cache);
    std::vector<PathNodePtr> nodes;
    const std::vector<SupportPath> paths{tip(0, 0, 60), tip(3000, 0, 60), tip(6000, 0, 60)};
    trees.route(nodes, paths, SupportParams(), nullptr, nullptr, 40, 100);
    ASSERT_EQ(nodes.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(nodes[k]->path.points[0].x, paths[k].points[0].x);
}

TEST(BranchMerger, SizesFromTheSettings) {
    ModelSliceData cache;
    const BranchMerger m(cache, SupportParams());
    EXPECT_EQ(m.minDist, 2500);
    EXPECT_EQ(m.pairDist, 5400);
    EXPECT_EQ(m.loneDist, 12600);
    EXPECT_EQ(m.preferredDist, 1800);
    EXPECT_EQ(m.distScale, 3600);
    EXPECT_EQ(m.layerUm, 200);
    EXPECT_EQ(m.bottomMargin, 5);
    EXPECT_EQ(m.topMargin, 5);
    EXPECT_EQ(m.minRise, 30);
    EXPECT_EQ(m.tallSpan, 50);
}

struct BraceCase {
    const char* name;
    int64_t distance;  // between two columns standing on the platform
    int32_t topA, topB;
    size_t struts;
};

class BraceTable : public testing::TestWithParam<BraceCase> {};

TEST_P(BraceTable, StrutsBetweenTwoColumns) {
    const BraceCase& c = GetParam();
    ModelSliceData cache = tall();
    SupportParams params;
    params.touchPlatformOnly = false;
    BranchMerger merger(cache, params);
    const std::vector<PathNodePtr> routes{column(0, 0, c.topA), column(c.distance, 0, c.topB)};
    std::vector<PathNodePtr> out;
    merger.merge(routes, out);
    ASSERT_EQ(out.size(), c.struts + 2);
    EXPECT_EQ(out[c.struts], routes[0]);
    EXPECT_EQ(out[c.struts + 1], routes[1]);
    for (size_t k = 0; k < c.struts; ++k) {
        const SupportPath& s = out[k]->path;
        ASSERT_EQ(s.points.size(), 2u);
        // A strut climbs at least three post diameters' worth of layers.
        EXPECT_GE(std::abs(s.points[0].layer - s.points[1].layer), 30);
        EXPECT_FALSE(s.topContact || s.bottomFoot);
        EXPECT_TRUE(out[k]->parent() == routes[0] || out[k]->parent() == routes[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BraceTable,
                         testing::Values(BraceCase{"TooClose", 2400, 150, 150, 0},
                                         // Without other routes, the lone reach of 3.5 spacings applies.
                                         BraceCase{"LoneReach", 12000, 150, 150, 2},
                                         BraceCase{"TooFar", 12700, 150, 150, 0},
                                         // A long common range: a zig-zag of struts, each rising 30 layers.
                                         BraceCase{"ZigZag", 3000, 150, 150, 4},
                                         // A common range shorter than two rises.
                                         BraceCase{"ShortRange", 3000, 150, 60, 2},
                                         // Links between two short supports are pruned.
                                         BraceCase{"BothShort", 3000, 45, 45, 0}),
                         [](const testing::TestParamInfo<BraceCase>& info) { return info.param.name; });

TEST(BranchMerger, BlockedStrutIsLeftOutOthersStay) {
    // A small block between the columns in layers 10 to 19: the lowest of the four struts of the
    // zig-zag passes within its clearance.
    ModelSliceData cache = tall({boxMesh({1.4f, -0.2f, 2}, {1.6f, 0.2f, 4})});
    SupportParams params;
    params.touchPlatformOnly = false;
    BranchMerger merger(cache, params);
    std::vector<PathNodePtr> out;
    merger.merge({column(0, 0, 150), column(3000, 0, 150)}, out);
    EXPECT_EQ(out.size(), 3u + 2u);
    for (size_t k = 0; k < 3; ++k) EXPECT_GE(std::min(out[k]->path.points[0].layer, out[k]->path.points[1].layer), 45);
}

TEST(BranchMerger, OnlyPlatformRoutesWhenAsked) {
    ModelSliceData cache = sliced();
    BranchMerger merger(cache, SupportParams());
    PathNodePtr onModel = column(3000, 0, 59);
    onModel->path.points.back().layer = 5;
    std::vector<PathNodePtr> out;
    merger.merge({column(0, 0, 59), onModel}, out);
    EXPECT_EQ(out.size(), 2u);
}

TEST(BranchMerger, SingleAttachLayerPrefersTheSmallerShift) {
    // Short range [40, 50], long range [10, 90], rise 30: below, 32 is moved 8 to 40; above, 62 is
    // moved 12 to 50.
    EXPECT_EQ(BranchMerger::singleAttachLayer(40, 50, 10, 90, 30), 40);
    // No window below or above: the middle of the short range.
    EXPECT_EQ(BranchMerger::singleAttachLayer(40, 50, 200, 300, 30), 45);
    // Only the upper window [40, 45] exists; it wants 41.
    EXPECT_EQ(BranchMerger::singleAttachLayer(40, 50, 0, 15, 30), 41);
}

TEST(BranchMerger, ASupportKeepsAtMostThreeNeighbours) {
    ModelSliceData cache = tall();
    SupportParams params;
    params.touchPlatformOnly = false;
    BranchMerger merger(cache, params);
    // A centre column with six neighbours around it, all within the pair distance of it.
    std::vector<PathNodePtr> routes{column(0, 0, 150)};
    for (int k = 0; k < 6; ++k)
        routes.push_back(
            column(std::llround(4000 * std::cos(k * M_PI / 3)), std::llround(4000 * std::sin(k * M_PI / 3)), 150));
    std::vector<PathNodePtr> out;
    merger.merge(routes, out);
    ASSERT_GT(out.size(), routes.size());
    // The neighbours each route is braced to: the far ends of the struts with one end on it.
    for (const PathNodePtr& route : routes) {
        const PathPoint& top = route->path.points[0];
        std::set<std::pair<int64_t, int64_t>> neighbours;
        for (size_t k = 0; k + routes.size() < out.size(); ++k) {
            const PathPoint& a = out[k]->path.points[0];
            const PathPoint& b = out[k]->path.points[1];
            if (a.x == top.x && a.y == top.y) neighbours.insert({b.x, b.y});
            if (b.x == top.x && b.y == top.y) neighbours.insert({a.x, a.y});
        }
        EXPECT_LE(neighbours.size(), 3u) << top.x << " " << top.y;
    }
}
