// Grouping a layer's contours into outer contours with their direct holes.
#include <gtest/gtest.h>

#include <string>

#include "SlcTestData.h"
#include "graph/RenderSlcData.h"

using graph::SlcContourGroup;
using graph_test::squareContour;

namespace {

struct GroupingCase {
    std::string name;
    tvmesh::SlcLayer layer;
    std::vector<std::vector<int>> groups;  // contour indices per group, in group order
};

void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.name; }

class SlcGrouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(SlcGrouping, OuterContoursHeadTheirDirectHoles) {
    const GroupingCase& c = GetParam();
    const std::vector<SlcContourGroup> groups = graph::groupContours(c.layer);
    std::vector<std::vector<int>> got;
    for (const SlcContourGroup& g : groups) {
        got.emplace_back();
        graph::SlcBox box;
        for (const graph::SlcContourRecord& r : g.records) {
            got.back().push_back(r.index);
            box.merge(graph::contourBox(c.layer[static_cast<size_t>(r.index)]));
        }
        // The group box is the union of its contours' boxes.
        EXPECT_EQ(g.box.minX, box.minX);
        EXPECT_EQ(g.box.maxY, box.maxY);
    }
    EXPECT_EQ(got, c.groups);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, SlcGrouping,
    ::testing::Values(
        GroupingCase{"OuterThenHole", {squareContour(0, 0, 10), squareContour(0, 0, 4, true)}, {{0, 1}}},
        // A file may list the hole first: the group still starts with its outer contour.
        GroupingCase{"HoleBeforeOuter", {squareContour(0, 0, 4, true), squareContour(0, 0, 10)}, {{1, 0}}},
        GroupingCase{"TwoDisjointOuters", {squareContour(-20, 0, 5), squareContour(20, 0, 5)}, {{0}, {1}}},
        GroupingCase{"IslandInAHole",
                     {squareContour(0, 0, 10), squareContour(0, 0, 6, true), squareContour(0, 0, 2)},
                     {{0, 1}, {2}}},
        // Depth 3: the island's own hole belongs to the island's group.
        GroupingCase{"HoleInAnIsland",
                     {squareContour(0, 0, 1, true), squareContour(0, 0, 10), squareContour(0, 0, 6, true),
                      squareContour(0, 0, 3)},
                     {{1, 2}, {3, 0}}},
        GroupingCase{"TwoHolesInOneOuter",
                     {squareContour(0, 0, 10), squareContour(-5, 0, 2, true), squareContour(5, 0, 2, true)},
                     {{0, 1, 2}}},
        // Boxes nest but the contours do not: a hole's box inside an L-shaped part's box, outside the part.
        GroupingCase{"BoxInsideButContourOutside",
                     {{{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}, {0, 0}}, squareContour(7, 7, 1)},
                     {{0}, {1}}},
        GroupingCase{"EmptyLayer", {}, {}}),
    [](const ::testing::TestParamInfo<GroupingCase>& info) { return info.param.name; });

}  // namespace
