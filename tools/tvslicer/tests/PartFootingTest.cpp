// What each part of a print stands on, for stacks of square islands: parts join through any
// layer, a part rests on one under it across a gap of up to a millimetre, never on one over it,
// and one that rests on a part standing only through a layer higher up stands all the same.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "LayerSlicer.h"
#include "PartFooting.h"

namespace {

using tvslicer::toUnits;

constexpr double kLayerMm = 0.2;

struct Square {
    double x0, y0, x1, y1;  // mm
};

ClipperLib::Paths areaOf(const Square& s) {
    return {{{toUnits(s.x0), toUnits(s.y0)}, {toUnits(s.x1), toUnits(s.y0)}, {toUnits(s.x1), toUnits(s.y1)},
             {toUnits(s.x0), toUnits(s.y1)}}};
}

// A layer of one group, an island for each square that prints a path of the role.
tvslicer::LayerPaths layerOf(const std::vector<Square>& squares, double topZ, tvslicer::PathRole role) {
    tvslicer::LayerPaths layer;
    layer.z = topZ;
    layer.thickness = kLayerMm;
    tvslicer::ToolPaths group;
    for (const Square& s : squares) {
        tvslicer::Island island;
        island.area = areaOf(s);
        island.paths.push_back({role, true, island.area.front()});
        group.islands.push_back(std::move(island));
    }
    layer.groups.push_back(std::move(group));
    return layer;
}

struct FootingRow {
    const char* name;
    std::vector<std::vector<Square>> layers;  // from the plate up, kLayerMm each
    std::vector<Square> raftTop;              // a raft's top layer, 1 mm over the plate, under the print lifted 1.2 mm
    double floatsFrom;                        // the underside of the lowest part that stands on nothing; 0: none
};

void PrintTo(const FootingRow& row, std::ostream* os) { *os << row.name; }

std::optional<tvslicer::FloatingPart> footingOf(const FootingRow& row) {
    std::vector<tvslicer::LayerPaths> base;
    if (!row.raftTop.empty()) base.push_back(layerOf(row.raftTop, 1.0, tvslicer::PathRole::Raft));
    tvslicer::PartFooting footing(base, base.empty() ? 0.0 : 1.2);
    std::shared_ptr<const tvslicer::PartLayer> under;
    for (size_t i = 0; i < row.layers.size(); ++i) {
        tvslicer::PartLayer layer =
            tvslicer::partLayer(layerOf(row.layers[i], kLayerMm * double(i + 1), tvslicer::PathRole::OuterShell), i);
        if (under) layer.onBelow = tvslicer::overlapsBelow(layer, *under);
        under = std::make_shared<const tvslicer::PartLayer>(std::move(layer));
        footing.add(under);
    }
    return footing.lowestFloating();
}

// n copies of the layer.
std::vector<std::vector<Square>> times(size_t n, const std::vector<Square>& layer) { return {n, layer}; }

std::vector<std::vector<Square>> operator+(std::vector<std::vector<Square>> a, const std::vector<std::vector<Square>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Square kColumn{8, 0, 10, 2}, kLedge{0, 0, 10, 2}, kTip{0, 0, 2, 2}, kBlock{0, 0, 2, 2};

class PartFooting : public testing::TestWithParam<FootingRow> {};

TEST_P(PartFooting, FindsTheLowestPartThatStandsOnNothing) {
    const FootingRow& row = GetParam();
    const std::optional<tvslicer::FloatingPart> floating = footingOf(row);
    if (row.floatsFrom == 0) {
        EXPECT_FALSE(floating) << "floats from " << floating->undersideZ;
        return;
    }
    ASSERT_TRUE(floating);
    EXPECT_NEAR(row.floatsFrom, floating->undersideZ, 1e-9);
    EXPECT_NEAR(1.0, tvslicer::areaMm2(floating->area) / 4, 1e-9) << "the lowest island, 2 mm square";
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, PartFooting,
    testing::Values(
        // The tip begins at 2 mm and reaches the ledge, which the column holds.
        FootingRow{"HangsFromAPartAboveThroughTheLayers",
                   times(10, {kColumn}) + times(5, {kColumn, kTip}) + times(2, {kLedge}), {}, 0},
        // The ledge begins 0.6 mm over the block's top.
        FootingRow{"RestsAcrossAGapOnAPartThatStands", times(10, {kBlock}) + times(3, {}) + times(2, {kLedge}), {}, 0},
        FootingRow{"HangsUnderAPartAcrossAGap",
                   times(10, {kColumn}) + times(5, {kColumn, kBlock}) + times(3, {kColumn}) + times(2, {kLedge}), {},
                   2.0},
        // The block rests 0.4 mm over the foot of an L that begins at 2 mm and joins the column,
        // through a ledge clear of the block, only at 3.2 mm, above the block.
        FootingRow{"RestsOnAPartThatStandsOnlyHigherUp",
                   times(10, {kColumn}) + times(1, {kColumn, {0, 0, 4, 2}}) + times(2, {kColumn, {3, 0, 4, 2}}) +
                       times(3, {kColumn, {3, 0, 4, 2}, kBlock}) + times(2, {{3, 0, 10, 2}}),
                   {}, 0},
        FootingRow{"BeginsOnTheRaftTop", times(5, {kBlock}), {{-1, -1, 3, 3}}, 0},
        FootingRow{"BeginsBesideTheRaft", times(5, {kBlock}), {{5, 5, 9, 9}}, 1.2},
        FootingRow{"BeginsAMillimetreOverTheRaftTop", times(4, {}) + times(5, {kBlock}), {{-1, -1, 3, 3}}, 0},
        FootingRow{"BeginsOverAMillimetreOverTheRaftTop", times(5, {}) + times(5, {kBlock}), {{-1, -1, 3, 3}}, 2.2},
        FootingRow{"BeginsAMillimetreOverThePlate", times(5, {}) + times(5, {kBlock}), {}, 0},
        FootingRow{"BeginsOverAMillimetreOverThePlate", times(6, {}) + times(5, {kBlock}), {}, 1.2}),
    [](const testing::TestParamInfo<FootingRow>& info) { return std::string(info.param.name); });

// A contour in mm, its corners in the order given.
ClipperLib::Path contourOf(const std::vector<std::pair<double, double>>& corners) {
    ClipperLib::Path path;
    for (const auto& [x, y] : corners) path.push_back({toUnits(x), toUnits(y)});
    return path;
}

// A regular polygon of n corners round the origin, anticlockwise (an outline) or clockwise (a
// hole), its first corner turned by that much of a step from the x axis.
ClipperLib::Path roundOf(double radius, int n, bool clockwise, double turned = 0) {
    std::vector<std::pair<double, double>> corners;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * ((clockwise ? -k : k) + turned) / n;
        corners.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return contourOf(corners);
}

tvslicer::PartLayer partsOf(const ClipperLib::Paths& area, size_t index) {
    tvslicer::LayerPaths layer;
    tvslicer::ToolPaths group;
    tvslicer::Island island;
    island.area = area;
    island.paths.push_back({tvslicer::PathRole::OuterShell, true, area.front()});
    group.islands.push_back(std::move(island));
    layer.groups.push_back(std::move(group));
    return tvslicer::partLayer(layer, index);
}

struct OverlapRow {
    const char* name;
    ClipperLib::Paths above, below;
    bool overlap;
};

void PrintTo(const OverlapRow& row, std::ostream* os) { *os << row.name; }

class IslandsOverlap : public testing::TestWithParam<OverlapRow> {};

// Islands whose boxes meet though their areas may not, no corner of either inside the other:
// only their contours tell, touching ones as much as crossing ones, a hole as much as an outline.
TEST_P(IslandsOverlap, OnlyWhereTheirAreasShareMoreThanALine) {
    const OverlapRow& row = GetParam();
    const tvslicer::PartLayer above = partsOf(row.above, 1), below = partsOf(row.below, 0);
    EXPECT_EQ(row.overlap, !tvslicer::overlapsBelow(above, below).empty());
    EXPECT_EQ(row.overlap, !tvslicer::overlapsBelow(below, above).empty()) << "the other way up";
}

const ClipperLib::Path kSquare = contourOf({{3, 3}, {7, 3}, {7, 7}, {3, 7}});
const ClipperLib::Paths kRing = {contourOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                  contourOf({{2, 2}, {2, 8}, {8, 8}, {8, 2}})};
// Many corners each, so that their edges are filed in a grid.
const ClipperLib::Paths kRound = {roundOf(5, 64, false)};
const ClipperLib::Paths kRoundRing = {roundOf(8, 64, false), roundOf(5.5, 64, true)};

INSTANTIATE_TEST_SUITE_P(
    Areas, IslandsOverlap,
    testing::Values(
        OverlapRow{"InTheNotchOfAnL", {contourOf({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}})},
                   {contourOf({{5, 5}, {9, 5}, {9, 9}, {5, 9}})}, false},
        OverlapRow{"InAHole", kRing, {kSquare}, false},
        OverlapRow{"BarsCrossing", {contourOf({{-10, -1}, {10, -1}, {10, 1}, {-10, 1}})},
                   {contourOf({{-1, -10}, {1, -10}, {1, 10}, {-1, 10}})}, true},
        OverlapRow{"SharingAnEdge", {contourOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}})},
                   {contourOf({{4, 0}, {8, 0}, {8, 4}, {4, 4}})}, false},
        OverlapRow{"SharingACorner", {contourOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}})},
                   {contourOf({{4, 4}, {8, 4}, {8, 8}, {4, 8}})}, false},
        OverlapRow{"ManyCornersInAHole", kRoundRing, kRound, false},
        OverlapRow{"ManyCornersFillingAHole", {roundOf(8, 64, false), roundOf(5, 64, true)}, kRound, false},
        OverlapRow{"ManyCornersAcrossAHole", kRoundRing, {roundOf(7, 64, false)}, true},
        // Each corner lies just outside the other, their edges crossing all round.
        OverlapRow{"ManyCornersTurnedHalfAStep", kRound, {roundOf(5, 64, false, 0.5)}, true}),
    [](const testing::TestParamInfo<OverlapRow>& info) { return std::string(info.param.name); });

}  // namespace
