/*
 * Checks how support points are spread along contours, thinned out and carried into later layers,
 * using squares, circles and straight lines whose coordinates are in micrometres. Rings and spans
 * go straight to a SupportAreas that the helper has reset and set up; the last test instead hands
 * treePoints a whole layer stack after a reset alone. Expected positions and counts follow from
 * the default spacing of 3.6 mm, and the number of covered layers also from the layer height of
 * 0.2 mm, so changing either default breaks them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PolygonTestUtil.h"
#include "support/Polygons.h"
#include "support/SupportAreas.h"

using namespace support;
using namespace support_test;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Sets areaSampling explicitly because its default is true. The other parameters keep their
// defaults, which the numbers below rely on.
SupportAreas sampler(bool outlineSampling = false) {
    SupportParams p;
    p.areaSampling = outlineSampling;
    SupportAreas a;
    a.reset();
    a.setup(p, {});
    return a;
}

// Drops the layer and looks at the first point only, so the path must not be empty.
IntPoint at(const SupportPath& p) { return {p.points[0].x, p.points[0].y}; }

double distance(const IntPoint& a, const IntPoint& b) {
    return std::hypot(double(a.X - b.X), double(a.Y - b.Y));
}

// A regular polygon without corners (every turn is below 10 degrees).
Path circle(double r, int n) {
    Path p;
    // The start is not repeated at the end. With 72 corners each turn is 5 degrees.
    for (int k = 0; k < n; ++k)
        p.emplace_back(std::llround(r * std::cos(2 * M_PI * k / n)), std::llround(r * std::sin(2 * M_PI * k / n)));
    return p;
}

}  // namespace

TEST(SupportSampling, ShortRingGetsOnePointAtItsFirstVertex) {
    SupportAreas a = sampler();
    SupportPoints out;
    // Perimeter 4.8 mm: below one and a half spacings of 3.6 mm.
    EXPECT_EQ(a.sampleRing(square(100, 200, 1200), out), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(at(out[0]), (IntPoint{100, 200}));
    EXPECT_TRUE(out[0].topContact);
    EXPECT_EQ(out[0].modelIndex, -1);
}

TEST(SupportSampling, LongRingGetsEvenlySpacedPoints) {
    SupportAreas a = sampler();
    const Path ring = circle(10000, 72);
    const double length = pathLength(ring, true);
    // Rounds length / spacing to the nearest count: about 62812 µm gives (62812 + 1800) / 3600 =
    // 17.9, cut to 17 points.
    const size_t n = static_cast<size_t>((length + 1800) / 3600);
    SupportPoints out;
    EXPECT_EQ(a.sampleRing(ring, out), n);
    ASSERT_EQ(out.size(), n);
    EXPECT_EQ(at(out[0]), ring[0]);
    // The modulo also checks the gap from the last point back to the first. Distances are chords,
    // about 21 µm shorter than the 3695 µm along the ring, which the tolerance of 60 absorbs.
    for (size_t k = 0; k < n; ++k) EXPECT_NEAR(distance(at(out[k]), at(out[(k + 1) % n])), length / n, 60) << k;
}

TEST(SupportSampling, SquareRingGetsItsCornersAndPointsBetween) {
    SupportAreas a = sampler();
    SupportPoints out;
    const size_t count = a.sampleFirstRing({square(0, 0, 20000)}, out);
    ASSERT_EQ(count, out.size());
    // Two sides meet at each corner, so counting exactly one point there catches a corner emitted
    // by both.
    for (const IntPoint& corner : square(0, 0, 20000))
        EXPECT_EQ(std::count_if(out.begin(), out.end(), [&](const SupportPath& p) { return at(p) == corner; }), 1);
    // 20 mm sides at 3.6 mm spacing: trunc((20 + 1.8) / 3.6 - 1) = 5 points strictly inside each side.
    EXPECT_EQ(count, 4u + 4u * 5u);
    for (const SupportPath& p : out) {
        const IntPoint q = at(p);
        EXPECT_TRUE(q.X == 0 || q.X == 20000 || q.Y == 0 || q.Y == 20000) << q;
    }
}

struct SpanCase {
    const char* name;
    int64_t length;
    // Distance in µm from that end to its outermost point; -1 means no point is asked for at that
    // end.
    double startGap, endGap;
    std::vector<int64_t> expected;  // x of the points along a straight line
};

class SpanTable : public testing::TestWithParam<SpanCase> {};

TEST_P(SpanTable, PointsAlongAStraightSpan) {
    const SpanCase& c = GetParam();
    SupportAreas a = sampler();
    SupportPoints out;
    a.sampleSpan({{0, 0}, {c.length, 0}}, 0, 1, c.startGap, c.endGap, out);
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t k = 0; k < out.size(); ++k) {
        // Steps such as 3133.33 do not fall on whole micrometres, so either rounding is accepted.
        EXPECT_NEAR(out[k].points[0].x, c.expected[k], 1) << k;
        EXPECT_EQ(out[k].points[0].y, 0);
    }
}

// Gaps are taken off before dividing: 10000 with 300 at both ends leaves 9400, or three steps of
// 3133.3. With the start gap alone, 9700 / 3 = 3233.3 and nothing is placed at the far end.
// Without gaps only the inner dividing points remain.
INSTANTIATE_TEST_SUITE_P(
    Table, SpanTable,
    testing::Values(
        // Both ends given and short: still one point, at the middle.
        SpanCase{"ShortWithBothGaps", 2000, 300, 300, {1000}},
        SpanCase{"BothGaps", 10000, 300, 300, {300, 3433, 6566, 9700}},
        SpanCase{"StartGapOnly", 10000, 300, -1, {300, 3533, 6766}},
        SpanCase{"EndGapOnly", 10000, -1, 300, {3233, 6466, 9700}},
        SpanCase{"NoGaps", 10000, -1, -1, {3333, 6666}},
        SpanCase{"NoGapsTooShort", 5000, -1, -1, {}}),
    [](const testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

TEST(SupportSampling, ThinningKeepsNoTwoPointsCloserThanTheClearance) {
    SupportPoints base;
    for (int k = 0; k < 40; ++k) {
        SupportPath p;
        // The multipliers scatter the points over a 20 mm square, the same way on each run. Some
        // must lie within 2 mm of each other, or the check that thinning removes points would
        // fail.
        p.points.push_back({(k * 7919) % 20000, (k * 104729) % 20000, 5});
        base.push_back(p);
    }
    SupportPoints thinned = base;
    SupportAreas clear = sampler(false);
    const size_t kept = clear.thinPoints(thinned, thinned.size(), 2000);
    ASSERT_EQ(kept, thinned.size());
    EXPECT_LT(kept, base.size());
    EXPECT_EQ(at(thinned[0]), at(base[0]));
    for (size_t i = 0; i < kept; ++i)
        for (size_t j = i + 1; j < kept; ++j) EXPECT_GE(distance(at(thinned[i]), at(thinned[j])), 2000);
    SupportPoints untouched = base;
    SupportAreas outline = sampler(true);
    // With outline sampling on, thinning must leave the list alone and return its full count.
    EXPECT_EQ(outline.thinPoints(untouched, untouched.size(), 2000), base.size());
    EXPECT_EQ(untouched.size(), base.size());
}

TEST(SupportSampling, PointsClearTheNextLayers) {
    SupportAreas a = sampler();
    // Nine layers for ordinary regions (half spacing over the layer height), five for floating ones.
    AreaStack regions(20);
    // Layer 0 stays without records; the points sit on layer 1, so the first layer that may be cut
    // is 2.
    for (size_t i = 1; i < regions.size(); ++i) {
        ModelAreas m;
        m.regions.resize(2);
        m.regions[0].area = {square(-5000, -5000, 10000)};
        m.regions[1].area = {square(-5000, 20000, 10000)};
        m.regions[1].wholePiece = true;
        regions[i].push_back(m);
    }
    SupportPoints points(2);
    points[0].points.push_back({0, 0, 1});
    points[1].points.push_back({0, 25000, 1});
    a.coverNextLayers(regions, 1, points, 2);
    const Paths whole{square(-5000, -5000, 10000)};
    for (size_t i = 2; i < regions.size(); ++i) {
        // Layers 2 to 10 are the nine that change (1.8 / 0.2), and 2 to 6 the five of the floating
        // region. From there on the area must equal the original square.
        EXPECT_EQ(!pathsEqual(regions[i][0].regions[0].area, whole), i <= 10) << i;
        EXPECT_EQ(!pathsEqual(regions[i][0].regions[1].area, {square(-5000, 20000, 10000)}), i <= 6) << i;
    }
    // The square cut around the point has a half side of 1.5 half spacings.
    EXPECT_EQ(regions[2][0].regions[0].area.size(), 2u);
}

TEST(SupportSampling, TreePointsOfAFloatingPlate) {
    // Layers 0..4 empty, then a 20 x 10 mm plate in layers 5..9.
    LayerStack stack(10);
    // The lower layers still hold a record for model 3, only with no contours, so the plate's
    // underside first appears at layer 5.
    for (size_t i = 0; i < stack.size(); ++i)
        stack[i].push_back({3, i >= 5 ? Paths{rectangle(0, 0, 20000, 10000)} : Paths{}});
    for (const bool outline : {false, true}) {
        SCOPED_TRACE(outline);
        SupportParams p;
        p.areaSampling = outline;
        SupportAreas a;
        a.reset();
        SupportPoints points;
        a.treePoints(stack, p, {}, points);
        ASSERT_FALSE(points.empty());
        for (const SupportPath& s : points) {
            EXPECT_EQ(s.points.size(), 1u);
            // Only the lowest layer of the plate hangs over nothing; layers 6 to 9 rest on the one
            // below and must add no points.
            EXPECT_EQ(s.points[0].layer, 5);
            EXPECT_EQ(s.modelIndex, 3);
            EXPECT_EQ(s.normal[2], -1.0f);
            EXPECT_TRUE(s.topContact);
            EXPECT_TRUE(containsPoint(rectangle(0, 0, 20000, 10000), at(s)));
        }
    }
}
