// The area operations the planner and the emitter build on: islands, segment tests, fill patterns.
#include <gtest/gtest.h>

#include <cmath>

#include "AreaOps.h"
#include "LayerSlicer.h"

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using tvslicer::toUnits;

Path square(double x, double y, double half, bool hole = false) {
    Path p{{toUnits(x - half), toUnits(y - half)},
           {toUnits(x + half), toUnits(y - half)},
           {toUnits(x + half), toUnits(y + half)},
           {toUnits(x - half), toUnits(y + half)}};
    if (hole) ClipperLib::ReversePath(p);
    return p;
}

IntPoint at(double x, double y) { return IntPoint(toUnits(x), toUnits(y)); }

// A 20 mm frame around an 8 mm hole.
const Paths kFrame = {square(0, 0, 10), square(0, 0, 4, true)};

TEST(AreaOps, SegmentsInsideAFrameNeverCrossItsHole) {
    const tvslicer::AreaIndex frame(kFrame);
    struct Row {
        const char* name;
        IntPoint a, b;
        bool inside;
    } rows[] = {
        {"along one side", at(6, -8), at(6, 8), true},
        {"across the hole", at(-7, 0), at(7, 0), false},
        {"out of the frame", at(7, 0), at(12, 0), false},
        {"corner to corner round the hole", at(-8, -8), at(8, -8), true},
    };
    for (const Row& row : rows) EXPECT_EQ(row.inside, frame.containsSegment(row.a, row.b)) << row.name;
    EXPECT_FALSE(frame.contains(at(0, 0)));
    EXPECT_TRUE(frame.contains(at(7, 7)));
}

// A travel that would cross the hole goes round it through a corner in sight of both ends, unless
// no corner is in sight of both or the way round is too long.
TEST(AreaOps, WaypointLeadsRoundTheHole) {
    const tvslicer::AreaIndex frame(kFrame);
    const std::optional<IntPoint> via = frame.waypoint(at(-7, 0), at(0, -7), 30 * 1000.0, 100);
    ASSERT_TRUE(via);
    EXPECT_TRUE(frame.containsSegment(at(-7, 0), *via));
    EXPECT_TRUE(frame.containsSegment(*via, at(0, -7)));
    EXPECT_FALSE(frame.waypoint(at(-7, 0), at(0, -7), 5 * 1000.0, 100)) << "longer than allowed";
    EXPECT_FALSE(frame.waypoint(at(-7, 0), at(7, 0), 30 * 1000.0, 100)) << "no corner sees both sides";
}

TEST(AreaOps, IslandsKeepTheirHoles) {
    const Paths area = {kFrame[0], kFrame[1], square(30, 0, 2)};
    const std::vector<Paths> islands = tvslicer::splitIslands(area);
    ASSERT_EQ(2u, islands.size());
    size_t contours = 0;
    double total = 0;
    for (const Paths& island : islands) contours += island.size(), total += tvslicer::areaMm2(island);
    EXPECT_EQ(3u, contours);
    EXPECT_NEAR(400 - 64 + 16, total, 1e-6);
}

// The walls two honeycomb rows share lie side by side, never twice on one place.
TEST(AreaOps, HoneycombPrintsNoWallTwice) {
    const double width = 0.4;
    const Paths rows = tvslicer::fillHexagons({square(0, 0, 15)}, 3.0, width, 0);
    struct Flat {
        double y, x0, x1;
    };
    std::vector<Flat> flats;
    double length = 0;
    for (const Path& row : rows)
        for (size_t k = 1; k < row.size(); ++k) {
            const double dx = tvslicer::toMm(row[k].X - row[k - 1].X), dy = tvslicer::toMm(row[k].Y - row[k - 1].Y);
            length += std::hypot(dx, dy);
            if (std::abs(dy) < 1e-3)
                flats.push_back({tvslicer::toMm(row[k].Y),
                                 std::min(tvslicer::toMm(row[k].X), tvslicer::toMm(row[k - 1].X)),
                                 std::max(tvslicer::toMm(row[k].X), tvslicer::toMm(row[k - 1].X))});
        }
    ASSERT_GT(flats.size(), 20u);
    for (size_t i = 0; i < flats.size(); ++i)
        for (size_t j = i + 1; j < flats.size(); ++j) {
            const double overlap = std::min(flats[i].x1, flats[j].x1) - std::max(flats[i].x0, flats[j].x0);
            EXPECT_FALSE(std::abs(flats[i].y - flats[j].y) < width / 2 && overlap > width)
                << "walls at y " << flats[i].y << " and " << flats[j].y;
        }
    // Four sides per three sides of width and row: 4 / (3 * 3 * sqrt(3) / 2) mm of wall per mm².
    EXPECT_NEAR(4 / (4.5 * std::sqrt(3.0)), length / 900, 0.02);
}

}  // namespace
