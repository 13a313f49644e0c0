/*
 * Checks the polygon helpers on small integer paths in micrometres whose boxes, areas and lengths
 * can be worked out by hand. Each test builds its own paths and shares no state with the others.
 * Signed area does much of the work: outer contours count positive and holes negative, so a plain
 * sum gives the filled surface. Where the order of a result is left open, contours are found by
 * area or sign instead of by index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PolygonTestUtil.h"
#include "support/Polygons.h"

using namespace support;
using namespace support_test;
using ClipperLib::Area;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

TEST(Polygons, BoxOfNothingIsInverted) {
    const IntBox box = pathBox(Path{});
    EXPECT_EQ(box.minX, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(box.minY, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(box.maxX, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(box.maxY, std::numeric_limits<int64_t>::min());
    // The inverted extremes are the neutral start of a min/max search: the first real point
    // replaces all four, and empty paths change nothing.
    EXPECT_EQ(pathsBox(Paths{Path{}, Path{}}), box);
}

TEST(Polygons, BoxOfPathsSkipsEmptyOnes) {
    const IntBox box = pathsBox({Path{}, square(-5, 2, 10), Path{{100, -7}}});
    EXPECT_EQ(box, (IntBox{-5, -7, 100, 12}));
}

struct SimplifyCase {
    const char* name;
    Path in;
    Path expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SimplifyCase.
void PrintTo(const SimplifyCase& row, std::ostream* out) { *out << row.name; }

class SimplifyPath : public testing::TestWithParam<SimplifyCase> {};

TEST_P(SimplifyPath, WithSlicerTolerances) {
    Path p = GetParam().in;
    simplifyPath(p, 50, 10);
    // Points are compared in order, so the starting point matters too. In RepeatedFirstPointGoes
    // the leading copy of {0, 0} is dropped and the closing one stays, which makes the result
    // start at {10000, 0}.
    EXPECT_EQ(p, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimplifyPath,
    testing::Values(
        SimplifyCase{"SquareUntouched", square(0, 0, 10000), square(0, 0, 10000)},
        SimplifyCase{"MidpointOfSideGoes",
                     {{0, 0}, {5000, 0}, {10000, 0}, {10000, 10000}, {0, 10000}},
                     square(0, 0, 10000)},
        SimplifyCase{"NearlyCollinearRunGoes",
                     {{0, 0}, {1000, 1}, {2000, 0}, {10000, 0}, {10000, 10000}, {0, 10000}},
                     square(0, 0, 10000)},
        SimplifyCase{"PointCrowdingItsPredecessorGoes",
                     {{0, 0}, {10000, 0}, {10005, 3000}, {10000, 10000}, {0, 10000}, {0, 9995}},
                     {{0, 0}, {10000, 0}, {10005, 3000}, {10000, 10000}, {0, 10000}}},
        SimplifyCase{"RepeatedFirstPointGoes",
                     {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}, {0, 0}},
                     {{10000, 0}, {10000, 10000}, {0, 10000}, {0, 0}}},
        SimplifyCase{"TinyTriangleVanishes", {{0, 0}, {30, 0}, {15, 26}}, Path{}}),
    [](const testing::TestParamInfo<SimplifyCase>& i) { return std::string(i.param.name); });

TEST(Polygons, SimplifyPathsDropsWhatBecameShort) {
    // The triangle's sides are about 30 long, and the middle point of the last path lies half a
    // unit off the line between its ends. Both lose too many points to remain polygons.
    Paths paths{{{0, 0}, {30, 0}, {15, 26}}, square(0, 0, 10000), {{0, 0}, {2000, 0}, {4000, 1}}};
    simplifyPaths(paths, 50, 10);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], square(0, 0, 10000));
}

TEST(Polygons, DropShortPathsKeepsOrder) {
    Paths paths{{{1, 1}}, square(0, 0, 5), {{1, 1}, {2, 2}}, square(9, 9, 5)};
    dropShortPaths(paths, 3);
    EXPECT_EQ(paths, (Paths{square(0, 0, 5), square(9, 9, 5)}));
}

TEST(Polygons, DropSmallPathsJudgesAbsoluteArea) {
    Paths paths{square(0, 0, 999), reversed(square(0, 0, 1000)), square(0, 0, 1000), square(0, 0, 10)};
    // 999 x 999 = 998001 falls short, while 1000 x 1000 meets the limit exactly and stays. The
    // clockwise square has area -1000000, so comparing the signed value would drop it.
    dropSmallPaths(paths, 1000000);
    EXPECT_EQ(paths, (Paths{reversed(square(0, 0, 1000)), square(0, 0, 1000)}));
}

TEST(Polygons, UnionOfOverlappingSquaresIsOneContour) {
    Paths out;
    unionPaths({square(0, 0, 100), square(50, 50, 100)}, out);
    ASSERT_EQ(out.size(), 1u);
    // 20000 less the shared 2500 gives 17500. Even-odd filling would leave the overlap out
    // altogether and give 15000.
    EXPECT_DOUBLE_EQ(Area(out[0]), 100 * 100 * 2 - 50 * 50);
}

TEST(Polygons, UnionKeepsClockwiseInnerSquareAsHoleAndMayWorkInPlace) {
    Paths paths{square(0, 0, 100), reversed(square(25, 25, 50))};
    // Input and output are the same vector, so unionPaths must have taken in all its input before
    // it clears or writes the result.
    unionPaths(paths, paths);
    ASSERT_EQ(paths.size(), 2u);
    double total = 0;
    for (const Path& p : paths) total += Area(p);
    EXPECT_DOUBLE_EQ(total, 100 * 100 - 50 * 50);
}

TEST(Polygons, UnionToPolygonsPutsIslandsBeforeTheirEnclosingPolygonAndAppends) {
    Polygons out{{square(-900, -900, 5)}};
    unionToPolygons({square(0, 0, 100), reversed(square(10, 10, 80)), square(20, 20, 60), square(500, 0, 10)},
                    out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], (Paths{square(-900, -900, 5)}));
    int island = -1, ring = -1, separate = -1;
    // Entry 0 was there before the call, so the search starts at 1. Polygons are recognised by
    // their outer area, since only the order of island and ring is fixed.
    for (int k = 1; k < 4; ++k) {
        const double a = Area(out[k][0]);
        EXPECT_GT(a, 0) << k;
        if (a == 60 * 60) island = k;
        if (a == 100 * 100) ring = k;
        if (a == 10 * 10) separate = k;
    }
    ASSERT_NE(island, -1);
    ASSERT_NE(ring, -1);
    ASSERT_NE(separate, -1);
    EXPECT_LT(island, ring);
    ASSERT_EQ(out[ring].size(), 2u);
    EXPECT_DOUBLE_EQ(Area(out[ring][1]), -80.0 * 80.0);
    EXPECT_EQ(out[island].size(), 1u);
}

TEST(Polygons, SubtractAndIntersectUseEvenOdd) {
    Paths diff, inter;
    subtractPaths({square(0, 0, 100)}, {square(50, 0, 100)}, diff);
    intersectPaths({square(0, 0, 100)}, {square(50, 0, 100)}, inter);
    ASSERT_EQ(diff.size(), 1u);
    ASSERT_EQ(inter.size(), 1u);
    EXPECT_DOUBLE_EQ(Area(diff[0]), 5000);
    EXPECT_DOUBLE_EQ(Area(inter[0]), 5000);
    // Two overlapping subjects cancel where they overlap under even-odd.
    Paths overlapped;
    intersectPaths({square(0, 0, 100), square(0, 0, 100)}, {square(0, 0, 100)}, overlapped);
    EXPECT_TRUE(overlapped.empty());
}

TEST(Polygons, OffsetsGrowShrinkAndOpen) {
    Paths grown, shrunk, opened;
    offsetPaths({square(0, 0, 100)}, 10, grown);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_EQ(pathBox(grown[0]), (IntBox{-10, -10, 110, 110}));
    EXPECT_DOUBLE_EQ(Area(grown[0]), 120.0 * 120.0);  // miter joins keep square corners
    offsetPaths({square(0, 0, 100)}, -10, shrunk);
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_DOUBLE_EQ(Area(shrunk[0]), 80.0 * 80.0);
    // A 10 µm neck disappears when opened by 10.
    offsetTwice({square(0, 0, 100), rectangle(100, 45, 200, 55), square(200, 0, 100)}, -10, 10, opened);
    // Shrinking by 10 leaves nothing of a bar 10 wide, and growing can't bring it back. The union
    // joins contours that touch, so with the neck in place there would be one contour, not two.
    Paths merged;
    unionPaths(opened, merged);
    EXPECT_EQ(merged.size(), 2u);
}

TEST(Polygons, OffsetOutlineMakesABandAroundASquare) {
    Paths band;
    offsetOutline(square(0, 0, 100), 10, band);
    ASSERT_EQ(band.size(), 2u);
    const Path& outer = Area(band[0]) > 0 ? band[0] : band[1];
    const Path& hole = Area(band[0]) > 0 ? band[1] : band[0];
    EXPECT_EQ(pathBox(outer), (IntBox{-10, -10, 110, 110}));
    EXPECT_EQ(pathBox(hole), (IntBox{10, 10, 90, 90}));
    EXPECT_LT(Area(hole), 0);
}

TEST(Polygons, ContainsPointIncludesBoundary) {
    const Path sq = square(0, 0, 100);
    EXPECT_TRUE(containsPoint(sq, {50, 50}));
    EXPECT_TRUE(containsPoint(sq, {0, 50}));
    EXPECT_TRUE(containsPoint(sq, {100, 100}));
    EXPECT_FALSE(containsPoint(sq, {101, 50}));
    EXPECT_TRUE(containsPoint(reversed(sq), {50, 50}));
}

TEST(Polygons, Lengths) {
    const Path sq = square(0, 0, 100);
    EXPECT_DOUBLE_EQ(pathLength(sq, true), 400);
    EXPECT_DOUBLE_EQ(pathLength(sq, false), 300);
    EXPECT_DOUBLE_EQ(pathLength(Path{{0, 0}, {3, 4}}, false), 5);
    // Equal indices mean a full round, not zero. Otherwise the walk runs forward and wraps: 1 over
    // 2 to 3, and 3 over 0 to 1, are both 200.
    EXPECT_DOUBLE_EQ(lengthAlong(sq, 0, 0), 400);
    EXPECT_DOUBLE_EQ(lengthAlong(sq, 1, 3), 200);
    EXPECT_DOUBLE_EQ(lengthAlong(sq, 3, 1), 200);
    // The sum is kept in single precision.
    const Path longPath{{0, 0}, {16777217, 0}, {16777218, 0}};
    // A float has 24 significant bits, so 16777217 rounds to 16777216, and adding the last step of
    // 1 rounds back to the same value. A sum in double would give 16777218.
    EXPECT_DOUBLE_EQ(pathLength(longPath, false), 16777216.0);
}
