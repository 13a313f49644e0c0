// Nesting the section loops into polygons with holes, and the caps: the smallest containing loop
// is the parent, islands in holes form groups of their own, a loop inside another's box but
// outside the loop is no child, and each cap covers its polygon once, facing out of each half.
#include <gtest/gtest.h>

#include "graph/edit/CutCaps.h"

namespace {

using graph::LoopGroup;
using graph::SectionLoop;
using graph::SectionLoops;

// A loop through the points (u, v), closed by repeating the first; its vertex indices are
// `first`, first + 1, ... in the positive half and 1000 more in the negative half.
SectionLoop loop(std::vector<graph::LoopPoint> points, int32_t first) {
    points.push_back(points.front());
    SectionLoop l;
    l.points2d = points;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        l.positiveIndices.push_back(first + static_cast<int32_t>(k));
        l.negativeIndices.push_back(first + 1000 + static_cast<int32_t>(k));
    }
    l.positiveIndices.push_back(first);
    l.negativeIndices.push_back(first + 1000);
    return l;
}

// A square of side 2 * half around (cu, cv), counter-clockwise.
SectionLoop square(double cu, double cv, double half, int32_t first) {
    return loop({{cu - half, cv - half}, {cu + half, cv - half}, {cu + half, cv + half}, {cu - half, cv + half}}, first);
}

struct NestCase {
    const char* name;
    std::vector<SectionLoop> loops;
    std::vector<LoopGroup> groups;
};

std::vector<NestCase> nestCases() {
    return {
        {"square_with_a_hole", {square(0, 0, 10, 0), square(0, 0, 4, 10)}, {{0, 1}}},
        {"hole_listed_first", {square(0, 0, 4, 10), square(0, 0, 10, 0)}, {{1, 0}}},
        {"three_nested_squares", {square(0, 0, 10, 0), square(0, 0, 6, 10), square(0, 0, 2, 20)}, {{2}, {0, 1}}},
        {"two_side_by_side", {square(0, 0, 2, 0), square(10, 0, 2, 10)}, {{0}, {1}}},
        {"two_holes_each_with_an_island",
         {square(0, 0, 20, 0), square(-10, 0, 5, 10), square(10, 0, 5, 20), square(-10, 0, 1, 30),
          square(10, 0, 1, 40)},
         {{3}, {4}, {0, 1, 2}}},
        // The small square lies in the L's box, in its missing corner: outside the L.
        {"l_shape_and_a_square_in_its_notch",
         {loop({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 0), square(7.5, 7.5, 1, 10)},
         {{0}, {1}}},
        // Clockwise loops nest the same way.
        {"clockwise_square_with_a_hole",
         {loop({{-10, -10}, {-10, 10}, {10, 10}, {10, -10}}, 0), square(0, 0, 4, 10)},
         {{0, 1}}},
    };
}

std::ostream& operator<<(std::ostream& os, const NestCase& c) { return os << c.name; }

class Nesting : public ::testing::TestWithParam<NestCase> {};

TEST_P(Nesting, GroupsOuterLoopsWithTheirHoles) {
    SectionLoops loops;
    loops.loops = GetParam().loops;
    EXPECT_EQ(graph::nestLoops(loops), GetParam().groups);
}

INSTANTIATE_TEST_SUITE_P(Loops, Nesting, ::testing::ValuesIn(nestCases()),
                         [](const ::testing::TestParamInfo<NestCase>& info) { return info.param.name; });

TEST(Nesting, ManyRingsSideBySide) {
    // A 20 x 20 grid of squares, each with a hole: the outer loops first, then the holes.
    constexpr int kSide = 20, kCells = kSide * kSide;
    SectionLoops loops;
    for (int hole = 0; hole < 2; ++hole)
        for (int c = 0; c < kCells; ++c)
            loops.loops.push_back(square(10.0 * (c % kSide), 10.0 * (c / kSide), hole ? 2 : 4, 10 * c));
    std::vector<LoopGroup> expected;
    for (int32_t c = 0; c < kCells; ++c) expected.push_back({c, kCells + c});
    EXPECT_EQ(graph::nestLoops(loops), expected);
}

// Signed area of the triangles in the u, v frame, the indices read through `at`.
template <class At>
double signedArea(const std::vector<uint32_t>& indices, size_t from, At at) {
    double sum = 0;
    for (size_t t = from; t + 2 < indices.size(); t += 3) {
        const graph::LoopPoint a = at(indices[t]), b = at(indices[t + 1]), c = at(indices[t + 2]);
        sum += 0.5 * ((b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u));
    }
    return sum;
}

TEST(CutCaps, RingCapFacesOutOfEachHalf) {
    SectionLoops loops;
    loops.loops = {square(0, 0, 10, 0), loop({{-4, -4}, {-4, 4}, {4, 4}, {4, -4}}, 10)};
    const std::vector<LoopGroup> groups = graph::nestLoops(loops);
    tvmesh::Mesh positive, negative;
    positive.indices = {7, 7, 7};  // caps are appended
    graph::triangulateCaps(loops, groups, positive, negative);
    ASSERT_EQ(negative.indices.size(), 8u * 3);  // a ring of four and four corners needs eight
    ASSERT_EQ(positive.indices.size(), 3 + 8u * 3);

    auto pointOf = [&](uint32_t index, int32_t offset) {
        for (const SectionLoop& l : loops.loops)
            for (size_t k = 0; k < l.positiveIndices.size(); ++k)
                if (static_cast<uint32_t>(l.positiveIndices[k] + offset) == index) return l.points2d[k];
        ADD_FAILURE() << "index " << index << " is no loop point";
        return graph::LoopPoint{0, 0};
    };
    // The negative half's cap faces along the normal (counter-clockwise in u, v), the positive
    // half's against it, and each covers the ring's area once.
    EXPECT_NEAR(signedArea(negative.indices, 0, [&](uint32_t i) { return pointOf(i, 1000); }), 400 - 64, 1e-9);
    EXPECT_NEAR(signedArea(positive.indices, 3, [&](uint32_t i) { return pointOf(i, 0); }), -(400 - 64), 1e-9);
    // The same triangles, listed backwards.
    for (size_t k = 0; k < negative.indices.size(); ++k)
        EXPECT_EQ(positive.indices[positive.indices.size() - 1 - k] + 1000, negative.indices[k]);
}

}  // namespace
