// The automatic layout on plain boxes: the rectangle operations, both packing modes and the search
// for free room, checked against worked examples.
#include <gtest/gtest.h>

#include "graph/edit/Layout.h"

namespace {

using graph::Rect;
using graph::Rects;
using tvmesh::BBox;
using tvmesh::Vec3;

BBox box(float x0, float y0, float x1, float y1, float z0 = 0, float z1 = 10) { return {{x0, y0, z0}, {x1, y1, z1}}; }

void expectRects(const Rects& got, const Rects& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].minX, want[i].minX) << "rect " << i;
        EXPECT_FLOAT_EQ(got[i].minY, want[i].minY) << "rect " << i;
        EXPECT_FLOAT_EQ(got[i].maxX, want[i].maxX) << "rect " << i;
        EXPECT_FLOAT_EQ(got[i].maxY, want[i].maxY) << "rect " << i;
    }
}

void expectVec(const Vec3& got, const Vec3& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

TEST(LayoutRects, ContainsAllowsTheTolerance) {
    struct Row {
        Rect a, b;
        bool contains;
    };
    const Row rows[] = {
        {{0, 0, 10, 10}, {2, 2, 8, 8}, true},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true},
        {{0, 0, 10, 10}, {-0.0005f, 0, 10.0005f, 10}, true},
        {{0, 0, 10, 10}, {-0.01f, 0, 10, 10}, false},
        {{0, 0, 10, 10}, {5, 5, 11, 8}, false},
    };
    for (const Row& r : rows) EXPECT_EQ(graph::rectContains(r.a, r.b), r.contains);
}

TEST(LayoutRects, SplitGivesLeftRightBottomTop) {
    expectRects(graph::splitRect({0, 0, 10, 10}, {4, 4, 6, 6}),
                {{0, 0, 4, 10}, {6, 0, 10, 10}, {0, 0, 10, 4}, {0, 6, 10, 10}});
    expectRects(graph::splitRect({0, 0, 10, 10}, {-1, -1, 6, 11}), {{6, 0, 10, 10}});
    expectRects(graph::splitRect({0, 0, 10, 10}, {0, 0, 10, 10}), {});
}

TEST(LayoutRects, TouchingRectanglesStayWhole) {
    Rects free{{0, 0, 10, 10}, {20, 0, 30, 10}};
    Rects pieces;
    graph::splitFreeRects(free, pieces, {10, 0, 20, 10});
    expectRects(free, {{0, 0, 10, 10}, {20, 0, 30, 10}});
    EXPECT_TRUE(pieces.empty());
    graph::splitFreeRects(free, pieces, {5, 5, 25, 20});
    EXPECT_TRUE(free.empty());
    expectRects(pieces, {{0, 0, 5, 10}, {0, 0, 10, 5}, {25, 0, 30, 10}, {20, 0, 30, 5}});
}

TEST(LayoutRects, MergeDropsHeldPiecesAndStretchesInLine) {
    Rects free{{0, 0, 10, 10}};
    graph::mergeFreeRects(free, {{0, 0, 10, 10}});
    expectRects(free, {{0, 0, 10, 10}});
    graph::mergeFreeRects(free, {{0, 5, 10, 20}});  // same x range: stretched upward
    expectRects(free, {{0, 0, 10, 20}});
    graph::mergeFreeRects(free, {{-5, 0, 5, 20}});  // same y range: stretched to the left
    expectRects(free, {{-5, 0, 10, 20}});
    graph::mergeFreeRects(free, {{-10, -10, 20, 30}});  // the piece holds the free rectangle
    expectRects(free, {{-10, -10, 20, 30}});
    graph::mergeFreeRects(free, {{50, 50, 60, 60}, {55, 55, 58, 58}});  // the second sees the first
    expectRects(free, {{-10, -10, 20, 30}, {50, 50, 60, 60}});
}

TEST(LayoutRects, PruneKeepsNarrowRectanglesOnlyAtTheSide) {
    const Rect m{0, 0, 10, 10}, bounds{0, 0, 100, 100};
    Rects free{{20, 20, 25, 80}, {0, 20, 5, 80}, {20, 20, 40, 40}, {20, 97, 80, 100}, {20, 20, 80, 22}};
    graph::pruneFreeRects(free, m, bounds, 5);
    expectRects(free, {{0, 20, 5, 80}, {20, 20, 40, 40}, {20, 97, 80, 100}});
}

TEST(LayoutRects, ClassifyBestPositionAndChoice) {
    const Rect m{0, 0, 10, 10}, bounds{0, 0, 100, 100};
    Rects fitting, border;
    graph::classifyFreeRects({{20, 20, 40, 40}, {0, 20, 5, 80}, {30, 30, 35, 35}}, fitting, border, m, bounds, 5);
    expectRects(fitting, {{20, 20, 40, 40}});
    expectRects(border, {{0, 20, 5, 80}});
    // Off the low sides the footprint keeps the spacing from the rectangle's low corner; at the
    // low side of the bounds it goes to the rectangle's far end.
    graph::Point2 p = graph::bestPosition({{20, 20, 40, 40}, {0, 50, 30, 90}}, m, bounds, 5);
    EXPECT_FLOAT_EQ(p.x, 30);
    EXPECT_FLOAT_EQ(p.y, 30);
    p = graph::bestPosition({{0, 0, 30, 30}}, m, bounds, 5);
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.y, 20);
    p = graph::bestPosition({}, m, bounds, 5);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_EQ(graph::chooseRect(m, {{0, 30, 20, 50}, {0, 10, 9, 50}, {50, 10, 60, 20}, {70, 10, 90, 30}}), 2);
    EXPECT_EQ(graph::chooseRect(m, {{0, 0, 5, 5}}), -1);
}

TEST(LayoutCorner, OneModelIsCentred) {
    const auto t = graph::layoutBoxes({100, 100}, {box(10, 20, 40, 30, 5, 15)}, 0, 5);
    ASSERT_EQ(t.size(), 1u);
    expectVec(t[0], {-25, -25, -5});
}

TEST(LayoutCorner, SecondSquareGoesToTheRight) {
    const std::vector<BBox> boxes{box(0, 0, 20, 20), box(50, 50, 70, 70)};
    const graph::CornerPacking p = graph::packFromCorner({100, 100}, boxes, 5);
    expectRects(p.placements, {{0, 0, 20, 20}, {25, 0, 45, 20}});
    expectRects({p.used}, {{0, 0, 45, 20}});
    EXPECT_TRUE(p.free.empty());
    const auto t = graph::layoutBoxes({100, 100}, boxes, 0, 5);
    expectVec(t[0], {-22.5f, -10, 0});
    expectVec(t[1], {-47.5f, -60, 0});
}

TEST(LayoutCorner, TallNarrowModelLeavesAFreeRectangleAbove) {
    // Input order reversed on purpose: the larger model is placed first whatever the order.
    const std::vector<BBox> boxes{box(0, 0, 10, 30), box(0, 0, 30, 20)};
    const graph::CornerPacking p = graph::packFromCorner({1000, 1000}, boxes, 5);
    expectRects(p.placements, {{35, 0, 45, 30}, {0, 0, 30, 20}});
    expectRects(p.free, {{0, 25, 30, 30}});
}

TEST(LayoutCorner, SmallModelFillsTheFreeRectangle) {
    const std::vector<BBox> boxes{box(0, 0, 30, 20), box(0, 0, 10, 30), box(0, 0, 4, 4, 0, 1)};
    const graph::CornerPacking p = graph::packFromCorner({1000, 1000}, boxes, 5);
    expectRects(p.placements, {{0, 0, 30, 20}, {35, 0, 45, 30}, {0, 25, 4, 29}});
    expectRects({p.used}, {{0, 0, 45, 30}});
}

TEST(LayoutCorner, NarrowPlateSendsModelsAbove) {
    const std::vector<BBox> boxes{box(0, 0, 20, 20), box(0, 0, 20, 20)};
    const graph::CornerPacking p = graph::packFromCorner({30, 100}, boxes, 5);
    expectRects(p.placements, {{0, 0, 20, 20}, {0, 25, 20, 45}});
}

TEST(LayoutCorner, LayoutLargerThanThePlateIsAlignedToItsCorner) {
    const std::vector<BBox> boxes{box(0, 0, 40, 40), box(0, 0, 40, 40)};
    const auto t = graph::layoutBoxes({50, 50}, boxes, 0, 5);
    // Used area 85 x 40 on a 50 x 50 plate: from the plate's edge in x, centred in y.
    expectVec(t[0], {-25, -20, 0});
    expectVec(t[1], {20, -20, 0});
}

TEST(LayoutCentre, FirstCentredThenBeside) {
    const std::vector<BBox> boxes{box(0, 0, 20, 20, 0, 10), box(100, 100, 110, 110, 2, 30)};
    const auto t = graph::layoutBoxes({200, 200}, boxes, 1, 5);
    ASSERT_EQ(t.size(), 2u);
    // The taller model is placed first, centred on the origin; the other beside it in y.
    expectVec(t[1], {-105, -105, -2});
    expectVec(t[0], {-10, 5 + 5 + 10 - 10, 0});
}

TEST(LayoutCentre, FittingHoleNearestTheOrigin) {
    // Two tall posts far apart leave a hole between them that the third model fits into.
    const std::vector<BBox> boxes{box(0, 0, 10, 60, 0, 50), box(0, 0, 60, 10, 0, 40), box(0, 0, 8, 8, 0, 1)};
    const auto t = graph::layoutBoxes({200, 200}, boxes, 1, 2);
    ASSERT_EQ(t.size(), 3u);
    expectVec(t[0], {-5, -30, 0});
    // Second: the joint extents are equal relative to the square plate, so it goes beside in y.
    expectVec(t[1], {-30, 32, 0});
    // Third: two free rectangles beside the first post, below the second, equally near the origin;
    // the first one (left, at the bounds' low side: pushed to its far end) wins.
    expectVec(t[2], {-11 - 4, 26 - 4, 0});
}

TEST(LayoutModels, UnknownModeAndEmptyListLeaveTheOutputAlone) {
    EXPECT_TRUE(graph::layoutBoxes({100, 100}, {box(0, 0, 1, 1)}, 2, 5).empty());
    EXPECT_TRUE(graph::layoutBoxes({100, 100}, {}, 0, 5).empty());
}

TEST(PlaceNewModel, AloneGoesToTheCentreOnThePlate) {
    expectVec(graph::placeBlock({100, 100}, {}, {}, box(10, 10, 20, 30, 4, 8), 3), {-15, -20, -4});
}

TEST(PlaceNewModel, BesideTheOthers) {
    const BBox other = box(-10, -10, 10, 10);
    expectVec(graph::placeBlock({200, 200}, {other}, {other}, other, 3), {0, 23, 0});
    // A plate much wider than deep: beside in x.
    expectVec(graph::placeBlock({400, 100}, {other}, {other}, other, 3), {23, 0, 0});
}

TEST(PlaceNewModel, IntoAHoleBetweenOthers) {
    const BBox left = box(-50, -50, -30, 50), right = box(30, -50, 50, 50);
    const Vec3 t = graph::placeBlock({200, 200}, {left, right}, {left, right}, box(0, 0, 10, 10, 1, 2), 3);
    expectVec(t, {-22 - 5, 42 - 5, -1});
}

TEST(PlaceNewModel, SupportsSpanTheBoundsButTakeNoRoom) {
    // The other's supports reach to y = 40, so the room above the model inside them is free.
    const BBox with = box(-10, -10, 10, 40), without = box(-10, -10, 10, 10);
    const Vec3 t = graph::placeBlock({200, 200}, {with}, {without}, box(-5, -5, 5, 5), 3);
    expectVec(t, {10 - 3 - 5, 10 + 3 + 5, 0});
}

}  // namespace
