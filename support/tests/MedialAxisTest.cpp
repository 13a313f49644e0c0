#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PolygonTestUtil.h"
#include "support/MedialAxis.h"
#include "support/Polygons.h"

using namespace support;
using namespace support_test;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

Paths medialAxis(const Paths& polygon, int minBranch) {
    Paths lines{{{1, 1}}};  // the call clears what was there
    MedialAxis().compute(polygon, minBranch, lines);
    return lines;
}

double totalLength(const Paths& lines) {
    double sum = 0;
    for (const Path& l : lines) sum += pathLength(l, false);
    return sum;
}

bool endsAre(const Path& line, IntPoint a, IntPoint b) {
    return (line.front() == a && line.back() == b) || (line.front() == b && line.back() == a);
}

// Twice the area of the triangle (a, b, c).
double cross(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return double(b.X - a.X) * double(c.Y - a.Y) - double(b.Y - a.Y) * double(c.X - a.X);
}

}  // namespace

TEST(MedialAxis, EmptyInputGivesNothing) {
    EXPECT_TRUE(medialAxis({}, 1000).empty());
    EXPECT_TRUE(medialAxis({Path{}}, 1000).empty());
}

TEST(MedialAxis, DegenerateInputOnOneLineGivesNothingOffThatLine) {
    const Path rows[] = {{{0, 0}, {1000, 0}}, {{0, 0}, {1000, 0}, {1000, 0}, {2000, 0}}};
    for (const Path& input : rows) {
        SCOPED_TRACE(input);
        // A polygon without area has no inside: whatever centre line comes out lies on its segment.
        for (const Path& line : medialAxis({input}, 1000))
            for (const IntPoint& p : line) {
                EXPECT_EQ(p.Y, 0) << p;
                EXPECT_GE(p.X, 0) << p;
                EXPECT_LE(p.X, input.back().X) << p;
            }
    }
}

TEST(MedialAxis, ThinRectangleGivesOneLineReachingBothShortSides) {
    for (int minBranch : {0, 1000, 100000}) {
        const Paths lines = medialAxis({rectangle(0, 0, 100000, 4000)}, minBranch);
        ASSERT_EQ(lines.size(), 1u) << minBranch;
        EXPECT_EQ(lines[0].size(), 2u);
        EXPECT_TRUE(endsAre(lines[0], {0, 2000}, {100000, 2000})) << lines[0];
    }
}

TEST(MedialAxis, TriangleGivesOneStraightLineThroughItsCentre) {
    const Paths lines = medialAxis({{{0, 0}, {30000, 0}, {15000, 20000}}}, 1000);
    ASSERT_EQ(lines.size(), 1u);
    const Path& l = lines[0];
    ASSERT_EQ(l.size(), 3u);
    // Collinear within the rounding to whole micrometres.
    const double len = std::hypot(double(l[2].X - l[0].X), double(l[2].Y - l[0].Y));
    EXPECT_LT(std::fabs(cross(l[0], l[1], l[2])) / len, 2.0);
    // Through the centre of the inscribed circle, where the three arms met.
    EXPECT_EQ(l[1], (IntPoint{15000, 7500}));
    EXPECT_GT(len, 10000);
}

TEST(MedialAxis, RingLoopIsNeverPrunedButItsCornerArmsAre) {
    // A 2 mm band around a 16 mm square hole.
    const Paths ring{square(0, 0, 20000), reversed(square(2000, 2000, 16000))};
    const Paths pruned = medialAxis(ring, 5000);
    const Paths full = medialAxis(ring, 0);
    // The loop along the middle of the band is about 4 * 18 mm long.
    EXPECT_NEAR(totalLength(pruned), 72000, 2500);
    EXPECT_GT(totalLength(full), totalLength(pruned) + 4 * 1000);
    for (const Path& l : pruned)
        for (const IntPoint& p : l) {
            const double toOuter = std::min({p.X, p.Y, 20000 - p.X, 20000 - p.Y});
            EXPECT_GT(toOuter, 800) << p;  // no arm into an outer corner
        }
}

TEST(MedialAxis, ShortSideBranchesAreCutLongOnesStartAtTheirFork) {
    // A 2 mm bar with a 2 mm wide stub rising 6 mm above it at x = 20..22 mm.
    const Path shape{{0, 0}, {40000, 0}, {40000, 2000}, {22000, 2000}, {22000, 8000}, {20000, 8000}, {20000, 2000},
                     {0, 2000}};
    const Paths cut = medialAxis({shape}, 8000);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_TRUE(endsAre(cut[0], {0, 1000}, {40000, 1000})) << cut[0];
    for (const IntPoint& p : cut[0]) EXPECT_LE(p.Y, 2000) << p;

    const Paths kept = medialAxis({shape}, 4000);
    ASSERT_EQ(kept.size(), 2u);
    // The second line starts at a fork of the first; between them they reach both bar ends and the
    // top of the stub.
    EXPECT_NE(std::find(kept[0].begin(), kept[0].end(), kept[1].front()), kept[0].end());
    std::vector<IntPoint> ends{kept[0].front(), kept[0].back(), kept[1].back()};
    for (const IntPoint& p : {IntPoint{0, 1000}, IntPoint{40000, 1000}, IntPoint{21000, 8000}})
        EXPECT_NE(std::find(ends.begin(), ends.end(), p), ends.end()) << p;
}

TEST(MedialAxis, SameInputSameOutput) {
    const Paths ring{square(0, 0, 20000), reversed(square(2000, 2000, 16000))};
    EXPECT_EQ(medialAxis(ring, 100), medialAxis(ring, 100));
}

// Polygons that touch themselves at a point, as unions of touching pieces can give them: the
// walk that marks the outside must not pass through the touching point into the inside.
struct PinchCase {
    const char* name;
    Paths polygon;
    double minLength;  // of all centre lines together
};

class MedialAxisPinched : public testing::TestWithParam<PinchCase> {};

TEST_P(MedialAxisPinched, StillGivesCentreLinesInside) {
    const PinchCase& c = GetParam();
    const Paths lines = medialAxis(c.polygon, 1000);
    EXPECT_GT(totalLength(lines), c.minLength);
    // Inside, up to the ends that are drawn out to meet the boundary.
    Paths grown;
    offsetPaths(c.polygon, 200, grown);
    for (const Path& l : lines)
        for (const IntPoint& p : l) EXPECT_NE(ClipperLib::PointInPolygon(p, grown[0]), 0) << p;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MedialAxisPinched,
    testing::Values(
        // A 20 mm square with a 2 mm wide notch from the top whose tip touches the bottom edge.
        PinchCase{"NotchTouchingOppositeEdge",
                  {{{0, 0}, {10000, 0}, {20000, 0}, {20000, 20000}, {11000, 20000}, {10000, 0}, {9000, 20000},
                    {0, 20000}}},
                  15000},
        // Two triangles meeting at their tips, drawn as one path.
        PinchCase{"BowTie", {{{0, 0}, {10000, 5000}, {20000, 0}, {20000, 10000}, {10000, 5000}, {0, 10000}}}, 10000}),
    [](const testing::TestParamInfo<PinchCase>& info) { return info.param.name; });

TEST(MedialAxis, EveryPieceOfRandomSquareUnionsHasCentreLines) {
    // Squares on a coarse grid touch each other at corners and edges often.
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int round = 0; round < 200; ++round) {
        Paths squares;
        for (int k = 0; k < 12; ++k)
            squares.push_back(square(next(8) * 1000, next(8) * 1000, (1 + next(3)) * 1000));
        Polygons pieces;
        unionToPolygons(squares, pieces);
        for (const Paths& piece : pieces) {
            double area = 0;
            for (const Path& c : piece) area += ClipperLib::Area(c);
            if (area < 1e6) continue;
            EXPECT_FALSE(medialAxis(piece, 100).empty()) << "round " << round << " " << piece;
        }
    }
}
