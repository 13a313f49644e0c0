// The relief builder's pieces (grey levels, strips, picture fitting) and every input it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ReliefTestUtil.h"
#include "graph/io/relief/ReliefBuilders.h"
#include "graph/io/relief/ReliefMesh.h"

using namespace relief_test;
using graph::buildReliefMesh;

namespace {

// Tests the relief builder from its parts up to the whole: the thickness level of a pixel, the
// index strips, the grid a picture is fitted to, and last the null result for bad input. Apart
// from the strip test, each test reads a table whose case names become test names and failure
// text. The refusal cases start from a shape's usual parameters and spoil them. No state passes
// between tests.
struct LevelCase {
    const char* name;
    QRgb pixel;
    bool darkerIsThicker;
    int level;
};
// Without this overload gtest would print a failing case as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name; }

class ReliefLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(ReliefLevel, FollowsTheGreyLevel) {
    EXPECT_EQ(graph::reliefLevel(GetParam().pixel, GetParam().darkerIsThicker), GetParam().level);
}

// Grey is 11 parts red, 16 green and 5 blue in 32, cut to a whole number: green gives 16 * 255 /
// 32 = 127. When darker is thicker the level is 255 less the grey, so red gives 255 - 87 = 168.
INSTANTIATE_TEST_SUITE_P(
    Pixels, ReliefLevel,
    testing::Values(LevelCase{"WhiteLighter", qRgb(255, 255, 255), false, 255},
                    LevelCase{"WhiteDarker", qRgb(255, 255, 255), true, 0},
                    LevelCase{"RedLighter", qRgb(255, 0, 0), false, 87},  // 11 * 255 / 32
                    LevelCase{"RedDarker", qRgb(255, 0, 0), true, 168},
                    LevelCase{"GreenLighter", qRgb(0, 255, 0), false, 127},
                    LevelCase{"TransparentBlackIgnoresAlpha", qRgba(0, 0, 0, 0), true, 255}),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// Three columns from index 5 make the rows 5 6 7 and 8 9 10. Both calls cut along 5-9 and 6-10;
// the flag only turns the winding, as 5 9 8 against 8 9 5.
TEST(ReliefStrip, SplitsEachCellAlongOneDiagonal) {
    std::vector<uint32_t> out;
    graph::appendGridStrip(out, 3, 5, true);
    EXPECT_EQ(out, (std::vector<uint32_t>{5, 9, 8, 6, 9, 5, 6, 10, 9, 7, 10, 6}));
    out.clear();
    graph::appendGridStrip(out, 3, 5, false);
    EXPECT_EQ(out, (std::vector<uint32_t>{8, 9, 5, 5, 9, 6, 9, 10, 6, 6, 10, 7}));
}

struct FitCase {
    const char* name;
    QSize picture;
    float width, depth;
    QSize fitted;
};
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class ReliefFit : public testing::TestWithParam<FitCase> {};

TEST_P(ReliefFit, ShrinksToTheStepNeverGrowsBeyondTwo) {
    const FitCase& c = GetParam();
    const QImage picture = gradientPicture(c.picture.width(), c.picture.height());
    const QImage fitted = graph::fitImageToGrid(picture, c.width, c.depth, 0.2f);
    EXPECT_EQ(fitted.size(), c.fitted);
    EXPECT_EQ(picture.size(), c.picture);  // the caller's picture is left alone
    // The size counted before scaling is never below the one built.
    const QSize bound = graph::fittedGridBound(c.picture, graph::flatGridTarget(c.picture, c.width, c.depth, 0.2f));
    // expandedTo takes the larger width and the larger height, so equality means that the bound
    // covers the fitted size both ways.
    EXPECT_EQ(bound.expandedTo(c.fitted), bound);
}

// Each side shrinks by itself: 40 by 30 mm at 0.2 mm wants 200 by 150 samples, so 100 by 800
// pixels become 100 by 150. A side of one pixel is doubled together with the other, 1 by 5 to 2 by
// 10. A plate too narrow for two samples is not widened: 0.1 mm leaves one column.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ReliefFit,
    testing::Values(FitCase{"SmallerThanTheGrid", {100, 100}, 100, 100, {100, 100}},
                    FitCase{"OnePixel", {1, 1}, 100, 100, {2, 2}},
                    FitCase{"OneColumn", {1, 5}, 100, 100, {2, 10}},
                    FitCase{"OneRow", {5, 1}, 100, 100, {10, 2}},
                    FitCase{"StretchedIndependently", {1000, 800}, 40, 10, {200, 50}},
                    FitCase{"OneDirectionShrunk", {100, 800}, 40, 30, {100, 150}},
                    FitCase{"BelowTwoSamples", {100, 100}, 0.1f, 30, {1, 100}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    ReliefShape shape;
    // A function, so that a picture is made only when its case runs; one has 6,400,000 rows.
    std::function<QImage()> picture;
    std::function<void(ReliefParams&)> tweak;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class ReliefRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ReliefRefusal, GivesNoMesh) {
    const RefusalCase& c = GetParam();
    ReliefParams p = params(c.shape);
    c.tweak(p);
    EXPECT_FALSE(buildReliefMesh(c.picture(), p));
}

// Untweaked, the plane, the cylinders and the sphere all give a solid from a picture of this size,
// so a refusal points at the parameter.
QImage small() { return gradientPicture(40, 30); }
// NaN compares false with every number, so a check like width <= 0 lets it through, and infinity
// passes as positive.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Some cases sit right at a limit: a tube base of 10 equals the radius and leaves no bore, and a
// plane 0.25 mm wide holds one 0.2 mm sample. In mode 0 a sphere has half as many rows as columns:
// 3 columns give one row, while 5100 give 2550 rows and 4 * 5100 * 2549, about 52 million,
// triangles.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ReliefRefusal,
    testing::Values(
        RefusalCase{"NullPicture", ReliefShape::Plane, [] { return QImage(); }, [](ReliefParams&) {}},
        RefusalCase{"TruncatedJpeg", ReliefShape::Plane, [] { return fixture("truncated.jpg"); }, [](ReliefParams&) {}},
        RefusalCase{"NullPictureSphere", ReliefShape::Sphere, [] { return QImage(); }, [](ReliefParams&) {}},
        RefusalCase{"UnknownShape", ReliefShape::Plane, small, [](ReliefParams& p) { p.shape = 6; }},
        RefusalCase{"PlaneZeroWidth", ReliefShape::Plane, small, [](ReliefParams& p) { p.width = 0; }},
        RefusalCase{"PlaneNaNDepth", ReliefShape::Plane, small, [](ReliefParams& p) { p.depth = kNaN; }},
        RefusalCase{"PlaneInfiniteWidth", ReliefShape::Plane, small, [](ReliefParams& p) { p.width = kInf; }},
        RefusalCase{"PlaneNegativeBase", ReliefShape::Plane, small, [](ReliefParams& p) { p.baseThickness = -1; }},
        RefusalCase{"PlaneZeroStep", ReliefShape::Plane, small, [](ReliefParams& p) { p.sampleStep = 0; }},
        RefusalCase{"PlaneNaNRelief", ReliefShape::Plane, small, [](ReliefParams& p) { p.reliefDepth = kNaN; }},
        RefusalCase{"PlaneOneSampleWide", ReliefShape::Plane, small, [](ReliefParams& p) { p.width = 0.25f; }},
        RefusalCase{"PlaneTooManyTriangles", ReliefShape::Plane,
                    [] { return QImage(1, 6'400'000, QImage::Format_Grayscale8); },
                    [](ReliefParams& p) {
                        p.width = 1;
                        // This asks for 2e6 / 0.2 = 10,000,000 rows, more than the picture has, so
                        // its rows are not reduced. Two columns by 6,400,000 rows already make
                        // about 51 million triangles.
                        p.depth = 2e6f;
                    }},
        RefusalCase{"SealZeroHeight", ReliefShape::Seal, small, [](ReliefParams& p) { p.height = 0; }},
        RefusalCase{"SealNaNPattern", ReliefShape::Seal, small, [](ReliefParams& p) { p.patternThickness = kNaN; }},
        RefusalCase{"SealOneSampleDeep", ReliefShape::Seal, small, [](ReliefParams& p) { p.depth = 0.1f; }},
        RefusalCase{"TubeWallAtTheAxis", ReliefShape::Tube, small, [](ReliefParams& p) { p.baseThickness = 10; }},
        RefusalCase{"LampWallAtTheNarrowEnd", ReliefShape::Lamp, small,
                    [](ReliefParams& p) {
                        // The wall has to fit the narrower end: the top radius of 2 is less than
                        // the base of 3, though the bottom radius of 10 has room.
                        p.topDiameter = 4;
                        p.baseThickness = 3;
                    }},
        RefusalCase{"TubeZeroDiameter", ReliefShape::Tube, small, [](ReliefParams& p) { p.topDiameter = 0; }},
        RefusalCase{"TubeInfiniteHeight", ReliefShape::Tube, small, [](ReliefParams& p) { p.height = kInf; }},
        RefusalCase{"TubeFewerThanThreeSegments", ReliefShape::Tube, [] { return gradientPicture(2, 2); },
                    [](ReliefParams& p) {
                        // The segment count is trunc((r1 + r2) * pi / height / (w / h) * w), here
                        // 1 * 3.14159 / 300 / 1 * 2 = 0.02, cut to 0.
                        p.topDiameter = p.bottomDiameter = 1;
                        // Keeps the wall inside the 0.5 radius, so that the segment count alone is
                        // at fault.
                        p.baseThickness = 0.1f;
                        p.height = 300;
                    }},
        RefusalCase{"TubeTooManyTriangles", ReliefShape::Tube, small,
                    [](ReliefParams& p) { p.topDiameter = p.bottomDiameter = 2e5f; }},
        RefusalCase{"CanisterZeroBottom", ReliefShape::Canister, small, [](ReliefParams& p) { p.bottomThickness = 0; }},
        RefusalCase{"CanisterBottomAboveTheTop", ReliefShape::Canister, small,
                    [](ReliefParams& p) { p.bottomThickness = 25; }},
        RefusalCase{"LampNaNTop", ReliefShape::Lamp, small, [](ReliefParams& p) { p.topThickness = kNaN; }},
        RefusalCase{"SphereZeroRadius", ReliefShape::Sphere, small, [](ReliefParams& p) { p.equatorialRadius = 0; }},
        RefusalCase{"SphereTwoColumns", ReliefShape::Sphere, [] { return gradientPicture(2, 8); }, [](ReliefParams&) {}},
        RefusalCase{"SphereOneRow", ReliefShape::Sphere, [] { return gradientPicture(3, 8); }, [](ReliefParams&) {}},
        RefusalCase{"EllipsoidOneRow", ReliefShape::Sphere, [] { return gradientPicture(8, 1); },
                    [](ReliefParams& p) { p.ellipsoidMode = 2; }},
        RefusalCase{"UnknownEllipsoidMode", ReliefShape::Sphere, small, [](ReliefParams& p) { p.ellipsoidMode = 1; }},
        RefusalCase{"SphereTooManyTriangles", ReliefShape::Sphere, [] { return gradientPicture(5100, 1); },
                    [](ReliefParams& p) { p.equatorialRadius = 1000; }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
