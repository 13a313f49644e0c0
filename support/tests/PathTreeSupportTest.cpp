#include <gtest/gtest.h>

#include <cmath>

#include "MeshBuilders.h"
#include "SupportTestUtil.h"
#include "support/PathTreeSupport.h"

using namespace support;
using namespace support_test;

namespace {

// 0.2 mm layers: a plate over the origin in layers 60 to 69, under which the tips hang, and
// optional blocks in the way.
ModelSliceData sliced(const std::vector<tvmesh::MeshPtr>& blocks = {}) {
    std::vector<tvmesh::MeshPtr> meshes{boxMesh({-20, -20, 12}, {20, 20, 14})};
    meshes.insert(meshes.end(), blocks.begin(), blocks.end());
    ModelSliceData cache;
    cache.update(inputOf(meshes), SupportParams(), nullptr, nullptr, 0, 100);
    return cache;
}

SupportPath tip(int64_t x, int64_t y, int32_t layer, float nz = -1.0f) {
    SupportPath p;
    p.points.push_back({x, y, layer});
    p.normal[2] = nz;
    p.topContact = true;
    p.modelIndex = 0;
    return p;
}

std::vector<PathNodePtr> route(ModelSliceData& cache, const std::vector<SupportPath>& paths,
                               const SupportParams& params = SupportParams()) {
    PathTreeSupport trees(&cache);
    trees.setParams(params);
    std::vector<PathNodePtr> roots;
    EXPECT_EQ(trees.route(paths, roots, nullptr, nullptr, 22, 95), 0);
    return roots;
}

std::vector<std::tuple<int64_t, int64_t, int32_t>> pointsOf(const PathNode& n) {
    std::vector<std::tuple<int64_t, int64_t, int32_t>> r;
    for (const PathPoint& p : n.path.points) r.emplace_back(p.x, p.y, p.layer);
    return r;
}

}  // namespace

TEST(PathTreeSupport, NothingToRoute) {
    ModelSliceData cache = sliced();
    PathTreeSupport trees(&cache);
    trees.setParams(SupportParams());
    std::vector<PathNodePtr> roots{std::make_shared<PathNode>()};
    trees.route({}, roots, nullptr, nullptr, 22, 95);
    EXPECT_EQ(roots.size(), 1u);
    EXPECT_TRUE(route(cache, {tip(0, 0, 50, -0.001f), tip(5000, 0, 50, 0.5f)}).empty());
}

TEST(PathTreeSupport, LoneTipRunsStraightToTheFoot) {
    ModelSliceData cache = sliced();
    const auto roots = route(cache, {tip(1000, 2000, 60)});
    ASSERT_EQ(roots.size(), 1u);
    const PathNode& r = *roots[0];
    EXPECT_TRUE(r.path.bottomFoot);
    EXPECT_TRUE(r.path.topContact);
    EXPECT_FALSE(r.firstChild() || r.secondChild());
    // Support point, tip point, top of the foot, end point.
    using P = std::tuple<int64_t, int64_t, int32_t>;
    EXPECT_EQ(pointsOf(r), (std::vector<P>{{1000, 2000, 60}, {1000, 2000, 57}, {1000, 2000, 2}, {1000, 2000, 0}}));

    SupportParams noBase;
    noBase.baseLayers = 0;
    const auto bare = route(cache, {tip(1000, 2000, 60)}, noBase);
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_FALSE(bare[0]->path.bottomFoot);
    EXPECT_EQ(pointsOf(*bare[0]), (std::vector<P>{{1000, 2000, 60}, {1000, 2000, 57}, {1000, 2000, 0}}));
}

struct PairCase {
    const char* name;
    int64_t distance;
    float angle;
    int64_t mergeX;   // where the two branches meet
    int32_t mergeLayer;
};

class PairTable : public testing::TestWithParam<PairCase> {};

TEST_P(PairTable, TwoTipsMeetBelowThem) {
    const PairCase& c = GetParam();
    ModelSliceData cache = sliced();
    SupportParams params;
    params.overhangAngle = c.angle;
    const auto roots = route(cache, {tip(0, 0, 60), tip(c.distance, 0, 60)}, params);
    ASSERT_EQ(roots.size(), 1u);
    const PathNode& r = *roots[0];
    ASSERT_TRUE(r.firstChild() && r.secondChild());
    EXPECT_EQ(r.path.points.front().x, c.mergeX);
    EXPECT_EQ(r.path.points.front().layer, c.mergeLayer);
    for (const PathNodePtr& branch : {r.firstChild(), r.secondChild()}) {
        EXPECT_EQ(branch->parent(), roots[0]);
        EXPECT_EQ(branch->path.points.back().x, c.mergeX);
        EXPECT_EQ(branch->path.points.back().layer, c.mergeLayer);
        EXPECT_TRUE(branch->path.topContact);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PairTable,
    testing::Values(
        // Tips at layer 57 (three tip layers below 60), 5 mm apart: (200 + 5000) / 2 / 200 = 13 layers lower.
        PairCase{"Apart", 5000, 45, 2500, 57 - 13},
        // 60 degrees routes like 45.
        PairCase{"SteepAngleClamped", 5000, 60, 2500, 57 - 13},
        // 30 degrees: the sideways reach per layer is smaller, the target lies deeper:
        // trunc(5200 x cot 30 / 2 / 200) = 22 layers.
        PairCase{"ShallowAngle", 5000, 30, 2500, 57 - 22},
        // Closer than a post radius: joined at once, at the midpoint, trunc(800 / 2 / 200) layers lower.
        PairCase{"CloseMerge", 800, 45, 400, 55}),
    [](const testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST(PathTreeSupport, PairAtMostALayerHeightApartMeetsUnderTheLaterOne) {
    ModelSliceData cache = sliced();
    PathTreeSupport trees(&cache);
    trees.setParams(SupportParams());
    const std::vector<PathNodePtr> candidates{std::make_shared<PathNode>(tip(0, 0, 57)),
                                              std::make_shared<PathNode>(tip(150, 0, 57))};
    const auto pair = trees.findBestPair(candidates);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->first, candidates[0]);
    EXPECT_EQ(pair->target.x, 150);
    EXPECT_EQ(pair->target.layer, 56);
}

TEST(PathTreeSupport, TipsTooFarApartStayApart) {
    ModelSliceData cache = sliced();
    // Eight post diameters (16 mm) or more is too costly a join.
    EXPECT_EQ(route(cache, {tip(0, 0, 60), tip(16000, 0, 60)}).size(), 2u);
}

TEST(PathTreeSupport, PairSearchNeverCrossesGroupsOf250) {
    ModelSliceData cache = sliced();
    PathTreeSupport trees(&cache);
    trees.setParams(SupportParams());
    trees.maxPairCost = 16000;
    std::vector<PathNodePtr> candidates;
    // Far apart, except candidates 249 and 250, one millimetre from each other.
    for (int k = 0; k < 251; ++k) {
        const int64_t x = k == 250 ? 249 * 20000 + 1000 : k * 20000;
        candidates.push_back(std::make_shared<PathNode>(tip(x, 0, 60)));
    }
    EXPECT_FALSE(trees.findBestPair(candidates));
    candidates.erase(candidates.begin());
    const auto pair = trees.findBestPair(candidates);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->first, candidates[248]);
    EXPECT_EQ(pair->second, candidates[249]);
}

TEST(PathTreeSupport, BranchBesideAWallEndsOnTheModel) {
    // A block under the right half: a tip 0.3 mm left of its wall runs down beside it, and the probe
    // ring (a fifth of the post diameter) finds the block.
    ModelSliceData cache = sliced({boxMesh({0, -10, 0}, {10, 10, 8})});
    const auto roots = route(cache, {tip(-300, 0, 60)});
    ASSERT_EQ(roots.size(), 1u);
    const PathPoint& end = roots[0]->path.points.back();
    EXPECT_TRUE(roots[0]->path.bottomFoot);
    EXPECT_GE(end.layer, 30);
}

TEST(PathTreeSupport, ShortSupportFromModelToModelIsRemoved) {
    // A block whose top is in layer 54: a tip at 57 ends three layers lower, fewer than 2 x 3.
    ModelSliceData cache = sliced({boxMesh({-10, -10, 0}, {10, 10, 11})});
    EXPECT_TRUE(route(cache, {tip(0, 0, 60)}).empty());
}

TEST(PathTreeSupport, FreePathTest) {
    ModelSliceData cache = sliced({boxMesh({-10, -10, 2}, {10, 10, 4})});
    PathTreeSupport trees(&cache);
    SupportParams params;
    trees.setParams(params);
    EXPECT_TRUE(trees.isPathClear({}));
    // Within tipLayers of each other: nothing to test.
    EXPECT_TRUE(trees.isPathClear({{0, 0, 13}, {0, 0, 10}}));
    EXPECT_FALSE(trees.isPathClear({{0, 0, 60}, {0, 0, 0}}));
    EXPECT_TRUE(trees.isPathClear({{50000, 0, 60}, {50000, 0, 0}}));
    EXPECT_FALSE(trees.isPathClear({{15000, 0, 60}, {0, 0, 0}}));
}

TEST(PathTreeSupport, StraightLineRule) {
    SupportPath p;
    appendPathPoint(p, {0, 0, 10}, false);
    appendPathPoint(p, {0, 0, 8}, false);
    appendPathPoint(p, {0, 0, 5}, false);  // continues the vertical run: replaces
    ASSERT_EQ(p.points.size(), 2u);
    EXPECT_EQ(p.points[1].layer, 5);
    appendPathPoint(p, {100, 100, 3}, true);  // kept
    appendPathPoint(p, {200, 200, 2}, false);  // on the line through the last two in x and y
    ASSERT_EQ(p.points.size(), 3u);
    EXPECT_EQ(p.points[2].x, 200);
    appendPathPoint(p, {300, 300, 0}, false);  // layer 0 is always appended
    EXPECT_EQ(p.points.size(), 4u);
    EXPECT_EQ(pointAtLayer({0, 0, 10}, {1000, -500, 0}, 5).x, 500);
    EXPECT_EQ(pointAtLayer({0, 0, 10}, {1000, -500, 0}, 5).y, -250);
    EXPECT_EQ(pointAtLayer({7, 7, 10}, {1000, 0, 10}, 3).x, 7);
}

TEST(PathTreeSupport, ProgressRisesFromATenthOfTheRange) {
    ModelSliceData cache = sliced();
    PathTreeSupport trees(&cache);
    trees.setParams(SupportParams());
    ProgressLog log;
    std::vector<PathNodePtr> roots;
    trees.route({tip(0, 0, 60), tip(3000, 0, 40)}, roots, ProgressLog::record, &log, 22, 95);
    ASSERT_FALSE(log.values.empty());
    EXPECT_EQ(log.values.front(), 29u);
    EXPECT_TRUE(log.nonDecreasing());
    EXPECT_LE(log.values.back(), 95u);
    EXPECT_EQ(std::adjacent_find(log.values.begin(), log.values.end()), log.values.end());
}

TEST(PathTreeSupport, StepTargets) {
    // A block of 20 x 20 mm in layers 0 to 39; its layer boxes reach 1.3 mm (the clearance) beyond it.
    ModelSliceData cache = sliced({boxMesh({-10, -10, 0}, {10, 10, 8})});
    PathTreeSupport trees(&cache);
    trees.setParams(SupportParams());
    trees.boxMargin = 1300;
    using Test = PathTreeSupport::Test;
    struct Row {
        const char* name;
        PathPoint from;
        Test test;
        std::optional<std::tuple<int64_t, int64_t, int32_t>> expected;
    };
    const Row rows[] = {
        // Beside the model: drawn toward it by the reach of ten layers, 2 mm at 45 degrees.
        {"TowardTheModel", {30000, -30000, 30}, Test::Model, std::make_tuple(28000, -28000, 20)},
        {"StraightDownWhenFree", {11000, 0, 30}, Test::Model, std::make_tuple(11000, 0, 20)},
        // Within the clearance, and every sideways candidate is too near or outside the box.
        {"NoneNearTheWall", {11000, 0, 30}, Test::Clearance, std::nullopt},
        // Below the target layer the reach shrinks to what is left above the platform.
        {"ClampedAtThePlatform", {11000, 0, 4}, Test::Model, std::make_tuple(11000, 0, 0)},
        // Under the plate, with no model in the target layer: nowhere to go.
        {"NothingBelow", {0, 0, 55}, Test::Model, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto target = trees.findStepTarget(r.from, 10, r.test);
        ASSERT_EQ(target.has_value(), r.expected.has_value());
        if (target) {
            EXPECT_EQ(std::make_tuple(target->x, target->y, target->layer), *r.expected);
        }
    }
}

TEST(PathTreeSupport, ABranchThatReachedItsTargetStaysOnIt) {
    ModelSliceData cache = sliced();
    PathTreeSupport trees(&cache);
    trees.setParams(SupportParams());
    for (const bool reached : {true, false}) {
        SCOPED_TRACE(reached);
        auto target = std::make_shared<PathNode>(), below = std::make_shared<PathNode>();
        target->path.points = {{1000, 0, 49}};
        below->path.points = {{1000, 0, 40}};
        auto a = std::make_shared<PathNode>(tip(0, 0, 55)), b = std::make_shared<PathNode>(tip(2000, 0, 56));
        // a has reached the target in this step (or, without it, ended beside it).
        a->path.points.push_back(reached ? PathPoint{1000, 0, 49} : PathPoint{500, 0, 49});
        target->setFirstChild(a);
        target->setSecondChild(b);
        a->setParent(target);
        b->setParent(target);
        below->setFirstChild(target);
        target->setParent(below);
        // b ends on the model later in the same step at layer 50.
        trees.detachBelow(b, 50);
        EXPECT_FALSE(b->parent());
        EXPECT_FALSE(target->parent());
        EXPECT_FALSE(below->firstChild());
        EXPECT_EQ(target->firstChild() == a, reached);
        EXPECT_EQ(a->parent() == target, reached);
    }
}

TEST(PathTreeSupport, SlantedTipsLeaveAlongTheNormalAtMostAPostDiameter) {
    ModelSliceData cache = sliced();
    PathTreeSupport trees(&cache);
    trees.setParams(SupportParams());
    const float s = std::sqrt(0.5f);
    std::vector<SupportPath> paths{tip(0, 0, 60, -s), tip(0, 0, 60, -0.1f), tip(0, 0, 60, -1)};
    paths[0].normal[0] = s;
    paths[1].normal[0] = std::sqrt(1 - 0.01f);
    trees.addTips(paths);
    ASSERT_EQ(paths.size(), 3u);
    // 45 degrees: three layers of 0.2 mm over |z| along the horizontal part, 0.6 mm.
    EXPECT_EQ(paths[0].points[1].x, 600);
    EXPECT_EQ(paths[0].points[1].layer, 57);
    EXPECT_EQ(paths[1].points[1].x, 2000);
    EXPECT_EQ(paths[2].points[1].x, 0);
}

TEST(PathTreeSupport, IntegerPointOperations) {
    EXPECT_EQ(pointDiff({5, -3}, {2, 4}), (IntVec{3, -7}));
    EXPECT_EQ(pointAdd({5, -3}, {2, 4}), (IntVec{7, 1}));
    // Truncated toward zero.
    EXPECT_EQ(scalePoint({10, -10}, 0.25), (IntVec{2, -2}));
}
