// The area operations the planner and the emitter build on: islands, segment tests, fill patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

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

// A round hole of the given sides (clockwise, as holes run).
Path roundHole(double x, double y, double r, int sides) {
    Path hole;
    for (int k = 0; k < sides; ++k)
        hole.push_back(at(x + r * std::cos(-2 * M_PI * k / sides), y + r * std::sin(-2 * M_PI * k / sides)));
    return hole;
}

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

double wayLength(const IntPoint& a, const Path& corners, const IntPoint& b) {
    double mm = 0;
    IntPoint from = a;
    for (const IntPoint& p : corners) mm += tvslicer::toMm(std::hypot(double(p.X - from.X), double(p.Y - from.Y))), from = p;
    return mm + tvslicer::toMm(std::hypot(double(b.X - from.X), double(b.Y - from.Y)));
}

// A travel that would cross a hole or a notch goes round it the shortest way inside, through as
// many corners as that takes, unless that way is longer than allowed.
TEST(AreaOps, RouteGoesRoundHolesTheShortestWay) {
    // A U: a 20 mm square with a 4 mm wide slot from the top down to 4 mm above its bottom.
    const Paths u = {{at(-10, -10), at(10, -10), at(10, 10), at(2, 10), at(2, -6), at(-2, -6), at(-2, 10), at(-10, 10)}};
    struct Row {
        const char* name;
        Paths area;
        IntPoint a, b;
        double maxMm;
        size_t corners;    // bends on the way
        double lengthMm;   // of the way, -1: no way
    } rows[] = {
        {"straight when in sight", kFrame, at(-7, -8), at(7, -8), 30, 0, 14},
        {"round one corner", kFrame, at(-7, 0), at(0, -7), 30, 1, 2 * std::hypot(3.0, 4.0)},
        {"round two corners of the hole", kFrame, at(-7, 0), at(7, 0), 30, 2, 2 * std::hypot(3.0, 4.0) + 8},
        {"down and up the arms of a U", {u}, at(-6, 8), at(6, 8), 60, 2, 2 * std::hypot(4.0, 14.0) + 4},
        {"too long a way", kFrame, at(-7, 0), at(7, 0), 15, 0, -1},
        {"an end outside the area", kFrame, at(0, 0), at(7, 0), 30, 0, -1},
    };
    for (const Row& row : rows) {
        const tvslicer::AreaIndex area(row.area);
        const std::optional<Path> way = area.route(row.a, row.b, row.maxMm * 1000.0, 100);
        ASSERT_EQ(row.lengthMm >= 0, way.has_value()) << row.name;
        if (!way) continue;
        EXPECT_EQ(row.corners, way->size()) << row.name;
        EXPECT_NEAR(row.lengthMm, wayLength(row.a, *way, row.b), 0.05) << row.name;
        IntPoint from = row.a;
        for (const IntPoint& p : *way) {
            EXPECT_TRUE(area.containsSegment(from, p)) << row.name;
            from = p;
        }
        EXPECT_TRUE(area.containsSegment(from, row.b)) << row.name;
    }
}

// A hole meshed finely: a 10 mm circle of 400 sides: the way half round it bends at every
// corner it passes, and a search bounded below that many corners gives up instead.
TEST(AreaOps, RouteRoundAFineHoleIsBounded) {
    const tvslicer::AreaIndex area({square(0, 0, 10), roundHole(0, 0, 5, 400)});
    const std::optional<Path> way = area.route(at(-5.3, 0), at(5.3, 0), 40 * 1000.0, 400);
    ASSERT_TRUE(way);
    // Two tangents and the arc between them.
    const double tangentMm = std::sqrt(5.3 * 5.3 - 25), arcMm = 5 * (M_PI - 2 * std::acos(5 / 5.3));
    EXPECT_NEAR(2 * tangentMm + arcMm, wayLength(at(-5.3, 0), *way, at(5.3, 0)), 0.05);
    EXPECT_FALSE(area.route(at(-5.3, 0), at(5.3, 0), 40 * 1000.0, 50));
}

// A plate of n x n holes 2 mm wide at a 2.8 mm pitch, as its layers are cut: square holes, or round
// ones of 32 sides.
Paths holedPlate(int n, bool round = false) {
    Paths area{square(0, 0, 1.4 * n + 1)};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = 2.8 * i - 1.4 * (n - 1), y = 2.8 * j - 1.4 * (n - 1);
            area.push_back(round ? roundHole(x, y, 1, 32) : square(x, y, 1, true));
        }
    return area;
}

// What the travel between the holes of a plate costs (the contours, edges, corners and cells its
// tests look at): a test across each hole, round it and beside it. Four times the holes cost about
// four times as much, not sixteen: each test looks only at the contours near the leg.
TEST(AreaOps, TravelAmongHolesCostsInProportionToThem) {
    size_t cost[2] = {0, 0};
    const int sides[2] = {12, 24};
    for (int k = 0; k < 2; ++k) {
        const int n = sides[k];
        const tvslicer::AreaIndex plate(holedPlate(n));
        const size_t before = tvslicer::AreaIndex::lookedAt();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // On the webs left and right of the hole.
                const double x = 2.8 * i - 1.4 * (n - 1), y = 2.8 * j - 1.4 * (n - 1);
                const IntPoint left = at(x - 1.4, y), right = at(x + 1.4, y);
                ASSERT_FALSE(plate.containsSegment(left, right));
                ASSERT_TRUE(plate.containsSegment(left, at(x - 1.4, j + 1 < n ? y + 2.8 : y - 2.8)));
                const std::optional<Path> way = plate.route(left, right, (3 * 2.8 + 10) * 1000.0, 400);
                ASSERT_TRUE(way);
                EXPECT_EQ(2u, way->size());
                EXPECT_NEAR(2 * std::hypot(0.4, 1.0) + 2, wayLength(left, *way, right), 0.05);
            }
        cost[k] = tvslicer::AreaIndex::lookedAt() - before;
    }
    EXPECT_LE(double(cost[1]) / double(cost[0]), 5.0) << cost[0] << " then " << cost[1];
}

// A travel from the end of one row of holes to the far end of the next, as between the walls of
// the holes' rows, allowed three times its length and ten millimetres to go round: its search
// looks at the corners near its way, not at all those the allowance reaches (most of the plate),
// and takes the way it would take allowed a little over the way's length.
TEST(AreaOps, RouteCostsWhatItsWayNeedsNotItsAllowance) {
    for (const bool round : {false, true}) {
        const int n = 20;
        const tvslicer::AreaIndex plate(holedPlate(n, round));
        // On the webs beside the first and the last hole of neighbouring rows.
        const double edge = 1.4 * (n - 1);
        const IntPoint a = at(-edge - 1.4, -1.4), b = at(edge - 1.4, 1.4);
        const double straight = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
        size_t cost[2] = {0, 0};
        std::optional<Path> way[2];
        const double allowed[2] = {1.3 * straight + 2000, 3 * straight + 10000};
        for (int k = 0; k < 2; ++k) {
            const size_t before = tvslicer::AreaIndex::lookedAt();
            way[k] = plate.route(a, b, allowed[k], 400);
            cost[k] = tvslicer::AreaIndex::lookedAt() - before;
        }
        ASSERT_TRUE(way[0]) << (round ? "round" : "square");
        ASSERT_TRUE(way[1]) << (round ? "round" : "square");
        EXPECT_EQ(*way[0], *way[1]) << (round ? "round" : "square");
        EXPECT_LE(double(cost[1]), 1.5 * double(cost[0])) << (round ? "round: " : "square: ") << cost[0] << " then " << cost[1];
    }
}

// The oracle: every edge of every contour tested, and the winding of every contour.
bool crossesAnyEdge(const Paths& area, const IntPoint& a, const IntPoint& b) {
    for (const Path& path : area)
        for (size_t k = 0; k < path.size(); ++k)
            if (tvslicer::segmentsCross(a, b, path[k], path[(k + 1) % path.size()])) return true;
    return false;
}

bool insideAll(const Paths& area, const IntPoint& p) {
    int winding = 0;
    for (const Path& path : area)
        if (ClipperLib::PointInPolygon(p, path) != 0) winding += ClipperLib::Orientation(path) ? 1 : -1;
    return winding > 0;
}

IntPoint middleOf(const IntPoint& a, const IntPoint& b) { return IntPoint((a.X + b.X) / 2, (a.Y + b.Y) / 2); }

bool legInside(const Paths& area, const IntPoint& a, const IntPoint& b) {
    return !crossesAnyEdge(area, a, b) && insideAll(area, middleOf(a, b));
}

// The index answers as a test of every edge would, on random legs and on legs from vertex to vertex
// (along edges, through corners, grazing them), over areas of many contours.
TEST(AreaOps, IndexAnswersAsEveryEdgeWould) {
    // A comb: teeth 1 mm wide, 1 mm apart.
    Path comb{at(-10, -10), at(10, -10), at(10, 10)};
    for (int k = 0; k < 10; ++k)
        comb.insert(comb.end(), {at(9 - 2 * k, 10), at(9 - 2 * k, -5), at(8 - 2 * k, -5), at(8 - 2 * k, 10)});
    const struct {
        const char* name;
        Paths area;
    } rows[] = {
        {"square holes", holedPlate(6)},
        {"round holes", holedPlate(5, true)},
        {"a fine round hole", {square(0, 0, 10), roundHole(0, 0, 5, 400)}},
        {"an island in a hole", {square(0, 0, 10), square(0, 0, 6, true), square(0, 0, 3)}},
        {"a comb", {comb}},
    };
    std::mt19937 random(7);
    for (const auto& row : rows) {
        const tvslicer::AreaIndex index(row.area);
        std::vector<IntPoint> vertices;
        for (const Path& path : row.area) vertices.insert(vertices.end(), path.begin(), path.end());
        ClipperLib::IntRect box = ClipperLib::ClipperBase().GetBounds();
        for (const IntPoint& v : vertices)
            box = {std::min(box.left, v.X), std::min(box.top, v.Y), std::max(box.right, v.X), std::max(box.bottom, v.Y)};
        const auto anywhere = [&] {
            // A little past the area's box too.
            return IntPoint(box.left - 2000 + ClipperLib::cInt(random() % uint32_t(box.right - box.left + 4000)),
                            box.top - 2000 + ClipperLib::cInt(random() % uint32_t(box.bottom - box.top + 4000)));
        };
        const auto vertex = [&] { return vertices[random() % vertices.size()]; };
        size_t inside = 0, routed = 0;
        for (int k = 0; k < 3000; ++k) {
            const IntPoint a = k % 3 ? anywhere() : vertex(), b = k % 3 == 1 ? anywhere() : vertex();
            const bool crosses = crossesAnyEdge(row.area, a, b), middle = insideAll(row.area, middleOf(a, b));
            ASSERT_EQ(!crosses && middle, index.containsSegment(a, b)) << row.name << " leg " << k;
            ASSERT_EQ(crosses || middle, index.meetsSegment(a, b)) << row.name << " leg " << k;
            ASSERT_EQ(insideAll(row.area, a), index.contains(a)) << row.name << " point " << k;
            inside += index.containsSegment(a, b) ? 1 : 0;
            if (k % 10 || !insideAll(row.area, a) || !insideAll(row.area, b)) continue;
            // Every leg of a way round holes lies inside, and the way is no longer than allowed.
            const double longest = 3 * std::hypot(double(a.X - b.X), double(a.Y - b.Y)) + 10000;
            const std::optional<Path> way = index.route(a, b, longest, 400);
            if (!way) continue;
            ++routed;
            IntPoint from = a;
            for (const IntPoint& p : *way) {
                ASSERT_TRUE(legInside(row.area, from, p)) << row.name << " way " << k;
                from = p;
            }
            ASSERT_TRUE(legInside(row.area, from, b)) << row.name << " way " << k;
            EXPECT_LE(wayLength(a, *way, b), longest / 1000.0 + 1e-6) << row.name << " way " << k;
        }
        // Enough of both answers for the table to mean something.
        EXPECT_GT(inside, 100u) << row.name;
        EXPECT_GT(routed, 10u) << row.name;
    }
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

// Pillars in a grid, as line supports slice, side and gap in mm; turned by angleDeg about the
// origin, which the grid straddles.
Paths pillars(int rows, double side, double gap, double angleDeg = 0) {
    const double a = angleDeg * M_PI / 180, pitch = side + gap;
    Paths grid;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < rows; ++c) {
            Path p;
            for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}}) {
                const double x = (c - rows / 2) * pitch + dx, y = (r - rows / 2) * pitch + dy;
                p.push_back(at(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a)));
            }
            grid.push_back(p);
        }
    return grid;
}

// Grown a few at a time, many regions cover what growing them in one go covers: to the unit where
// their edges meet square, within a unit's rounding where they meet aslant. Areas with holes, few
// regions and regions that growing leaves apart are grown in one sweep, which hands Clipper each
// point once.
TEST(AreaOps, GrownRegionsCoverWhatGrowingThemWholeCovers) {
    Paths reversed = pillars(20, 1.5, 0.2);
    for (Path& p : reversed) ClipperLib::ReversePath(p);
    Paths withHole = pillars(20, 1.5, 0.2);
    withHole.push_back(square(60, 0, 10));
    withHole.push_back(square(60, 0, 4, true));
    struct Case {
        const char* what;
        Paths area;
        double deltaMm, toleranceMm2;
        bool oneSweep;
    };
    const Case cases[] = {
        {"a grid of pillars", pillars(30, 1.5, 0.2), 2, 0, false},
        {"the grid turned", pillars(30, 1.5, 0.2, 30), 2, 0.01, false},
        {"pillars wound clockwise", reversed, 2, 0, false},
        {"pillars and a frame round a hole", withHole, 2, 0, true},
        {"pillars that growing leaves apart", pillars(12, 1, 9), 2, 0, true},
        {"a few pillars", pillars(4, 1.5, 0.2), 2, 0, true},
    };
    for (const Case& c : cases) {
        size_t points = 0;
        for (const Path& p : c.area) points += p.size();
        const Paths whole = tvslicer::offsetArea(c.area, c.deltaMm);
        const size_t before = tvslicer::clippedPoints();
        const Paths grown = tvslicer::grownRegions(c.area, c.deltaMm);
        EXPECT_EQ(c.oneSweep, tvslicer::clippedPoints() - before == points) << c.what;
        EXPECT_LE(tvslicer::areaMm2(tvslicer::clipAreas(whole, grown, ClipperLib::ctXor)), c.toleranceMm2) << c.what;
        EXPECT_NEAR(tvslicer::areaMm2(whole), tvslicer::areaMm2(grown), 1e-9 + c.toleranceMm2) << c.what;
        EXPECT_EQ(tvslicer::splitIslands(whole).size(), tvslicer::splitIslands(grown).size()) << c.what;
    }
}

Path bar(double x0, double y0, double x1, double y1) { return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}; }

// A shrunk area is what Clipper's own offset gives, to the point; an area every contour of which is
// narrower than twice the shrink keeps nothing, and is spared the sweep: a support's thin columns
// and branches are shrunk for inner rings they cannot hold, thousands of times a layer. Two narrow
// bars that cross shrink each on its own, as Clipper shrinks them, so they keep nothing either.
TEST(AreaOps, AreaShrunkPastItsWidthKeepsNothingWithoutASweep) {
    Path clockwise = bar(0, 0, 1, 10);
    ClipperLib::ReversePath(clockwise);
    Path slanted;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.8, -0.8}, {10.8, 9.2}, {10, 10}}) slanted.push_back(at(x, y));
    struct Case {
        const char* what;
        Paths area;
        double shrinkMm;
        bool spared;
    };
    const Case cases[] = {
        {"a bar 1 mm wide, shrunk by less than half", {bar(0, 0, 1, 10)}, 0.49, false},
        {"the bar shrunk by a hair over half", {bar(0, 0, 1, 10)}, 0.501, false},
        {"the bar shrunk by more than half", {bar(0, 0, 1, 10)}, 0.51, true},
        {"the bar wound clockwise", {clockwise}, 0.6, true},
        {"two bars that cross", {bar(0, 0, 1, 10), bar(-5, 4, 5, 5)}, 0.6, true},
        {"a frame 1 mm wide round a hole", {square(0, 0, 5), square(0, 0, 4, true)}, 0.6, false},
        {"a slanted bar 1.1 mm wide", {slanted}, 0.6, false},
        {"a bar and a block", {bar(0, 0, 1, 10), square(20, 0, 3)}, 0.6, false},
    };
    for (const Case& c : cases) {
        ClipperLib::ClipperOffset offset(2.0, 0.25 * tvslicer::kMicrons * 0.1);
        offset.AddPaths(c.area, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        Paths clipper;
        offset.Execute(clipper, -c.shrinkMm * tvslicer::kMicrons);
        const size_t before = tvslicer::areaCalls();
        EXPECT_EQ(clipper, tvslicer::offsetArea(c.area, -c.shrinkMm)) << c.what;
        EXPECT_EQ(c.spared, tvslicer::areaCalls() == before) << c.what;
        if (c.spared) {
            EXPECT_TRUE(clipper.empty()) << c.what;
        }
    }
}
}  // namespace
