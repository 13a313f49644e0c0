// Chaining the cut segments into loops: tracing through shared edges, the stitching of chains
// that do not meet through an edge (same vertex, under 0.001 mm, under 0.1 mm), reversed chains,
// loops too small to keep, and the section's 2D frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "graph/edit/SectionLoops.h"

namespace {

using graph::CutSegment;
using graph::CutSegments;
using graph::SectionLoops;
using tvmesh::Mesh;
using tvmesh::Vec3;

// Segments given as positive-mesh vertex pairs, each on a source triangle of its own that shares
// no edge with another, so that only stitching can join them. The negative indices are the
// positive ones plus 100, to follow them through.
struct LooseSegments {
    Mesh source, positive;
    CutSegments segments;

    LooseSegments(std::vector<Vec3> points, std::vector<std::pair<int32_t, int32_t>> ends) {
        positive.vertices = std::move(points);
        for (const auto& [a, b] : ends) {
            const auto t = static_cast<int32_t>(segments.list.size());
            segments.list.push_back({t, a, b, a + 100, b + 100});
            segments.ofTriangle.push_back(t);
            for (uint32_t k = 0; k < 3; ++k) source.indices.push_back(static_cast<uint32_t>(3 * t) + k);
        }
    }
    SectionLoops build() const {
        SectionLoops loops;
        graph::buildSectionLoops(segments, source, positive, {0, 0, 1}, loops);
        return loops;
    }
};

// The corners of a 10 mm square in z = 0, and a fifth point `gap` away from the first.
std::vector<Vec3> squareWithGap(float gap) { return {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, gap, 0}}; }

struct GapCase {
    const char* name;
    float gap;
    bool closes;
};

std::ostream& operator<<(std::ostream& os, const GapCase& c) { return os << c.name; }

class SectionGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(SectionGaps, GapsUnderOneTenthOfAMillimetreAreBridged) {
    const GapCase& c = GetParam();
    // Around the square, but the last segment ends `gap` short of where the first begins.
    const LooseSegments loose(squareWithGap(c.gap), {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    const SectionLoops loops = loose.build();
    if (!c.closes) {
        EXPECT_TRUE(loops.loops.empty());
        return;
    }
    ASSERT_EQ(loops.loops.size(), 1u);
    // The last chain's end meets the first chain's start, so it goes in front; the loop then
    // closes at point 3 with both gap ends kept.
    EXPECT_EQ(loops.loops[0].positiveIndices, (std::vector<int32_t>{3, 4, 0, 1, 2, 3}));
    EXPECT_EQ(loops.loops[0].negativeIndices, (std::vector<int32_t>{103, 104, 100, 101, 102, 103}));
}

INSTANTIATE_TEST_SUITE_P(Stitching, SectionGaps,
                         ::testing::Values(GapCase{"under_a_thousandth", 0.0005f, true},
                                           GapCase{"five_hundredths", 0.05f, true},
                                           GapCase{"two_tenths", 0.2f, false}),
                         [](const ::testing::TestParamInfo<GapCase>& info) { return info.param.name; });

TEST(SectionLoops, ChainsRunningTheOtherWayAreJoinedReversed) {
    // 0 -> 1 -> 2 and, running against them, 0 -> 3 and 3 -> 2.
    const LooseSegments loose({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {{0, 1}, {1, 2}, {0, 3}, {3, 2}});
    const SectionLoops loops = loose.build();
    ASSERT_EQ(loops.loops.size(), 1u);
    const std::vector<int32_t>& loop = loops.loops[0].positiveIndices;
    ASSERT_EQ(loop.size(), 5u);
    EXPECT_EQ(loop.front(), loop.back());
    // Every corner once, and the direction of the first chain kept: 1 follows 0.
    EXPECT_EQ(std::set<int32_t>(loop.begin(), loop.end()), (std::set<int32_t>{0, 1, 2, 3}));
    const auto zero = std::find(loop.begin(), loop.end() - 1, 0);
    EXPECT_EQ(*(zero + 1), 1);
}

TEST(SectionLoops, LoopOfTwoPointsIsDropped) {
    const LooseSegments loose({{0, 0, 0}, {10, 0, 0}}, {{0, 1}, {1, 0}});
    EXPECT_TRUE(loose.build().loops.empty());
}

TEST(SectionLoops, NoSegmentsNoLoops) {
    const LooseSegments loose({}, {});
    const SectionLoops loops = loose.build();
    EXPECT_TRUE(loops.loops.empty());
}

// A closed box of 10 x 10 x 10 mm, the corners numbered 0..7 (bit 0 x, bit 1 y, bit 2 z).
Mesh box() {
    Mesh m;
    for (int i = 0; i < 8; ++i) m.vertices.push_back({10.0f * (i & 1), 10.0f * ((i >> 1) & 1), 10.0f * ((i >> 2) & 1)});
    m.indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return m;
}

TEST(SectionLoops, BoxCutParallelToAFaceHasOneLoopAroundItsSides) {
    const Mesh source = box();
    Mesh positive, negative;
    CutSegments segments;
    const Vec3 normal{0, 0, 1};
    graph::splitByPlane(source, {0, 0, 4}, normal, positive, negative, segments);
    SectionLoops loops;
    graph::buildSectionLoops(segments, source, positive, normal, loops);
    ASSERT_EQ(loops.loops.size(), 1u);
    const graph::SectionLoop& loop = loops.loops[0];
    // Eight crossed side triangles; the points where a side's diagonal crosses are kept as well.
    EXPECT_EQ(loop.positiveIndices.size(), 9u);
    EXPECT_EQ(loop.positiveIndices.front(), loop.positiveIndices.back());
    ASSERT_EQ(loop.points2d.size(), loop.positiveIndices.size());
    for (size_t k = 0; k < loop.positiveIndices.size(); ++k) {
        EXPECT_EQ(positive.vertices[static_cast<size_t>(loop.positiveIndices[k])].z, 4.0f);
        EXPECT_EQ(positive.vertices[static_cast<size_t>(loop.positiveIndices[k])],
                  negative.vertices[static_cast<size_t>(loop.negativeIndices[k])]);
    }
    // The frame starts at the first point and points u at the second; v = normal x u.
    EXPECT_EQ(loops.origin, positive.vertices[static_cast<size_t>(loop.positiveIndices[0])]);
    EXPECT_EQ(loop.points2d[0].u, 0.0);
    EXPECT_EQ(loop.points2d[0].v, 0.0);
    EXPECT_GT(loop.points2d[1].u, 0.0);
    EXPECT_NEAR(loop.points2d[1].v, 0.0, 1e-9);
    EXPECT_NEAR(loops.uAxis.length(), 1.0f, 1e-6f);
    EXPECT_NEAR((loops.vAxis - normal.cross(loops.uAxis)).length(), 0.0f, 1e-6f);
    // The loop runs counter-clockwise about the normal: its area in the frame is positive.
    double area = 0;
    for (size_t k = 1; k < loop.points2d.size(); ++k)
        area += loop.points2d[k - 1].u * loop.points2d[k].v - loop.points2d[k].u * loop.points2d[k - 1].v;
    EXPECT_NEAR(0.5 * area, 100.0, 1e-6);
}

}  // namespace
