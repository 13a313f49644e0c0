/*
 * Checks that ContourNesting::orient winds contours by nesting depth: counter-clockwise outside,
 * clockwise one level in, and counter-clockwise again for an island in a hole. A table of cases
 * runs through one parameterized test that compares area signs and list order, and two further
 * tests feed in contours too short or too tangled to have a clear winding.
 */
#include <gtest/gtest.h>

#include "PolygonTestUtil.h"
#include "support/ContourNesting.h"

using namespace support;
using namespace support_test;
using ClipperLib::Area;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

struct NestingCase {
    const char* name;
    Paths in;
    std::vector<int> expectedSigns;  // +1 counter-clockwise, -1 clockwise, per input contour
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the raw bytes.
void PrintTo(const NestingCase& row, std::ostream* out) { *out << row.name; }

class Nesting : public testing::TestWithParam<NestingCase> {};

}  // namespace

TEST_P(Nesting, OrientsByDepthAndKeepsOrder) {
    Paths contours = GetParam().in;
    ContourNesting().orient(contours);
    // Fatal on purpose, because the loop indexes the input with the same k.
    ASSERT_EQ(contours.size(), GetParam().in.size());
    for (size_t k = 0; k < contours.size(); ++k) {
        const int sign = Area(contours[k]) > 0 ? 1 : -1;
        EXPECT_EQ(sign, GetParam().expectedSigns[k]) << "contour " << k;
        // Only the point order may change.
        const Path& original = GetParam().in[k];
        EXPECT_TRUE(contours[k] == original || contours[k] == reversed(original)) << "contour " << k;
    }
}

// In IslandInHole the 20 wide square lies inside two others and is expected as +1, while the 80
// wide one lies inside one and is expected as -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Nesting,
    testing::Values(
        NestingCase{"Empty", {}, {}},
        NestingCase{"SingleClockwiseTurned", {reversed(square(0, 0, 10))}, {1}},
        NestingCase{"SingleCounterClockwiseKept", {square(0, 0, 10)}, {1}},
        NestingCase{"HoleTurnedClockwise", {square(0, 0, 100), square(25, 25, 50)}, {1, -1}},
        NestingCase{"HoleListedFirst", {square(25, 25, 50), reversed(square(0, 0, 100))}, {-1, 1}},
        NestingCase{"IslandInHole",
                    {reversed(square(40, 40, 20)), square(0, 0, 100), square(10, 10, 80)},
                    {1, 1, -1}},
        NestingCase{"SideBySide", {reversed(square(0, 0, 10)), square(20, 0, 10)}, {1, 1}},
        NestingCase{"TouchingFromInside", {square(0, 0, 100), square(0, 0, 50)}, {1, -1}},
        NestingCase{"OverlappingNotNested", {square(0, 0, 100), square(50, 50, 100)}, {1, 1}},
        // Of two equal contours the one listed first counts as enclosed by the other.
        NestingCase{"EqualSizeSameWayEveryTime",
                    {square(0, 0, 100), square(0, 0, 100), reversed(square(200, 0, 100))},
                    {-1, 1, 1}}),
    [](const testing::TestParamInfo<NestingCase>& i) { return std::string(i.param.name); });

// The short contours come first, so this also shows that they do not keep the square after them
// from being turned.
TEST(ContourNesting, ShortContoursAreLeftAlone) {
    Paths contours{Path{}, Path{{5, 5}, {6, 6}}, reversed(square(0, 0, 10))};
    ContourNesting().orient(contours);
    EXPECT_TRUE(contours[0].empty());
    EXPECT_EQ(contours[1], (Path{{5, 5}, {6, 6}}));
    EXPECT_GT(Area(contours[2]), 0);
}

TEST(ContourNesting, SelfCrossingContoursDoNotStopTheWork) {
    // A bow tie inside a square, and one crossing the square's border.
    Paths contours{square(0, 0, 100), {{10, 10}, {90, 90}, {90, 10}, {10, 90}},
                   {{-10, 10}, {110, 90}, {110, 10}, {-10, 90}}};
    ContourNesting().orient(contours);
    // The two lobes of each bow tie cancel to a signed area of zero, so only the square has a sign
    // to check.
    EXPECT_GT(Area(contours[0]), 0);
}
