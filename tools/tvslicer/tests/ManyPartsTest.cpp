// Layers of many separate parts, as a bed of pins: each part is planned with the pieces of the
// layers around that lie near it, so that a layer costs what its parts cost one by one, and every
// pin prints as a lone pin would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Adhesion.h"
#include "AreaOps.h"
#include "LayerSlicer.h"
#include "PartFooting.h"
#include "PathPlanner.h"
#include "SliceRun.h"
#include "ThinWall.h"
#include "mesh/Simple3DObject.h"
#include "mesh/TvmFile.h"
#include "testkit/TempDir.h"

namespace {

using ClipperLib::cInt;
using tvslicer::toUnits;

constexpr int kLayers = 30;  // 6 mm of 0.2 mm layers
constexpr double kPinMm = 2, kPitchMm = 3;

// n x n pins of kPinMm square, kPitchMm apart, kLayers high; the first pin's corner at the origin.
std::vector<tvslicer::LayerRegions> pinBed(int n) {
    std::vector<tvslicer::LayerRegions> layers(kLayers);
    for (int k = 0; k < kLayers; ++k) {
        layers[size_t(k)].z = 0.2 * (k + 1);
        layers[size_t(k)].thickness = 0.2;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const cInt x = toUnits(i * kPitchMm), y = toUnits(j * kPitchMm), side = toUnits(kPinMm);
                layers[size_t(k)].model[0].push_back({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
            }
    }
    return layers;
}

// A layer of a plate of n x n round holes 2 mm wide (32 sides) at a 2.8 mm pitch.
ClipperLib::Paths holedPlate(int n) {
    const double side = n * 2.8 + 2;
    ClipperLib::Paths plate{{{0, 0}, {toUnits(side), 0}, {toUnits(side), toUnits(side)}, {0, toUnits(side)}}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            ClipperLib::Path hole;
            for (int k = 32; k > 0; --k)
                hole.emplace_back(toUnits(2.4 + 2.8 * i + std::cos(k * M_PI / 16)), toUnits(2.4 + 2.8 * j + std::sin(k * M_PI / 16)));
            plate.push_back(hole);
        }
    return plate;
}

SliceParams params() {
    SliceParams p;
    defaultSliceParams(p);
    p.layerHeight = p.firstLayerHeight = 0.2f;
    return p;
}

// The layers planned here: the bottom, one inside and the top.
const size_t kPlanned[] = {0, kLayers / 2, kLayers - 1};

// The points handed to the area operations while a fresh planner plans the layers of a bed.
size_t planningWork(int n) {
    const std::vector<tvslicer::LayerRegions> layers = pinBed(n);
    const tvslicer::PathPlanner planner(params());
    const size_t before = tvslicer::clippedPoints();
    for (const size_t i : kPlanned) planner.plan(layers, i);
    return tvslicer::clippedPoints() - before;
}

// The same for the loops of the strips between the holes of a plate, where the second wall does
// not fit.
size_t stripWork(int n) {
    const SliceParams p = params();
    const double w = p.pathWidth;
    const tvslicer::ShellRings shell = tvslicer::shellRings(holedPlate(n), w, p.shell.minThinwallRatio * w, p.shell.count);
    size_t strips = 0;
    for (const ClipperLib::Paths& ring : shell.strips) strips += tvslicer::splitIslands(ring).size();
    EXPECT_GE(strips, size_t(n * n));
    const size_t before = tvslicer::clippedPoints();
    tvslicer::stripLoops(p, shell);
    return tvslicer::clippedPoints() - before;
}

// The same for the brim round the bed's first layer, its pins spread out so that each gets a
// brim of its own.
size_t brimWork(int n) {
    SliceParams p = params();
    p.brim.enable = true;
    p.brim.margin = 1;
    ClipperLib::Paths spread = pinBed(n).front().model[0];
    for (ClipperLib::Path& pin : spread)
        for (ClipperLib::IntPoint& point : pin) point.X *= 2, point.Y *= 2;
    const size_t before = tvslicer::clippedPoints();
    const tvslicer::ToolPaths brim = tvslicer::brimPaths(p, spread);
    EXPECT_EQ(size_t(n * n), brim.islands.size());
    return tvslicer::clippedPoints() - before;
}

// The same for the overlaps of the pins' islands with those of the layer under them, which join
// each pin's layers into one part of the print.
size_t footingWork(int n) {
    const std::vector<tvslicer::LayerRegions> layers = pinBed(n);
    const tvslicer::PathPlanner planner(params());
    const tvslicer::PartLayer under = tvslicer::partLayer(planner.plan(layers, 0), 0);
    const tvslicer::PartLayer over = tvslicer::partLayer(planner.plan(layers, 1), 1);
    const size_t before = tvslicer::clippedPoints();
    EXPECT_EQ(size_t(n * n), tvslicer::overlapsBelow(over, under).size());
    return tvslicer::clippedPoints() - before;
}

// Four times the pins cost about four times the work: a pin's paths and its brim come from the
// pieces of the layers near it, never from the whole layer, and its island is tried for overlap
// only with the islands near it in the layer under. So do four times a plate's holes: the strips
// between them, where the second wall does not fit, are each weighed against the walls near them,
// not against the whole ring.
TEST(ManyParts, WorkGrowsWithThePinsNotTheirSquare) {
    const struct {
        const char* name;
        size_t (*work)(int);
    } rows[] = {
        {"planning", planningWork},
        {"brim", brimWork},
        {"the overlaps with the layer under", footingWork},
        {"the strips between as many round holes of a plate", stripWork},
    };
    for (const auto& row : rows) {
        const size_t few = row.work(6), many = row.work(12);
        EXPECT_LE(double(many), 5.0 * double(few)) << row.name << ": " << few << " points for 36, " << many << " for 144";
    }
}

// A pin's paths, each point moved by (dx, dy) units.
std::vector<tvslicer::ExtrusionPath> moved(std::vector<tvslicer::ExtrusionPath> paths, cInt dx, cInt dy) {
    for (tvslicer::ExtrusionPath& path : paths)
        for (ClipperLib::IntPoint& p : path.points) p.X += dx, p.Y += dy;
    return paths;
}

// The lower left corner of the box round the paths.
ClipperLib::IntPoint corner(const std::vector<tvslicer::ExtrusionPath>& paths) {
    ClipperLib::IntPoint c = paths.front().points.front();
    for (const tvslicer::ExtrusionPath& path : paths)
        for (const ClipperLib::IntPoint& p : path.points) c.X = std::min(c.X, p.X), c.Y = std::min(c.Y, p.Y);
    return c;
}

bool samePaths(const std::vector<tvslicer::ExtrusionPath>& a, const std::vector<tvslicer::ExtrusionPath>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& p, const auto& q) {
        return p.role == q.role && p.closed == q.closed && p.points == q.points && p.widthMm == q.widthMm &&
               p.speedMmS == q.speedMmS && p.maxSpeedMmS == q.maxSpeedMmS && p.flow == q.flow;
    });
}

// Every pin of a bed prints the paths of a lone pin, moved to its place: its neighbours change
// nothing of its walls, skins or speeds.
TEST(ManyParts, EveryPinPrintsAsALonePin) {
    const std::vector<tvslicer::LayerRegions> lone = pinBed(1), bed = pinBed(3);
    for (const size_t i : kPlanned) {
        const tvslicer::LayerPaths one = tvslicer::PathPlanner(params()).plan(lone, i);
        const tvslicer::LayerPaths all = tvslicer::PathPlanner(params()).plan(bed, i);
        ASSERT_EQ(1u, one.groups.size());
        ASSERT_EQ(1u, one.groups[0].islands.size());
        const std::vector<tvslicer::ExtrusionPath>& pin = one.groups[0].islands[0].paths;
        ASSERT_FALSE(pin.empty()) << "layer " << i;
        ASSERT_EQ(1u, all.groups.size());
        ASSERT_EQ(9u, all.groups[0].islands.size()) << "layer " << i;
        const ClipperLib::IntPoint home = corner(pin);
        for (const tvslicer::Island& island : all.groups[0].islands) {
            const ClipperLib::IntPoint at = corner(island.paths);
            EXPECT_TRUE(samePaths(moved(pin, at.X - home.X, at.Y - home.Y), island.paths))
                << "layer " << i << ", the pin at " << at.X << ", " << at.Y;
        }
    }
}

// The points that the thread writing the layers hands to the area operations while a bed of 8 x 8
// round pins, layers of 0.2 mm high, is sliced: the pins in one mesh, as an export of a plate holds
// them.
size_t writerWork(int layers) {
    auto bed = std::make_shared<tvmesh::Mesh>();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const tvmesh::MeshPtr pin = Simple3DObject::makeCylinder(1, 0.2f * float(layers), 16);
            const uint32_t first = uint32_t(bed->vertices.size());
            for (tvmesh::Vec3 v : pin->vertices) {
                v.x += float(kPitchMm * i), v.y += float(kPitchMm * j);
                bed->vertices.push_back(v);
            }
            for (const uint32_t k : pin->indices) bed->indices.push_back(first + k);
        }
    bed->computeFaceNormals();
    testkit::TempDir dir;
    EXPECT_EQ(0, tvmesh::TvmFile().save(dir.file("bed.tvm"), {{bed, tvmesh::Mat4()}}, nullptr, nullptr));
    tvslicer::Options o;
    o.outPath = dir.file("bed.gcode");
    o.configPath = "unused";
    o.sizeX = o.sizeY = o.sizeZ = 200;
    o.models.push_back({dir.file("bed.tvm"), 0, tvslicer::ModelRole::Model, false});
    const size_t before = tvslicer::clippedPoints();
    tvslicer::runSlice(o, params(), {[](double) {}, [](const char*) {}});
    return tvslicer::clippedPoints() - before;
}

// The layers are written in order on one thread while the others plan the next ones: what the
// writing takes of a layer of many parts (the union of what it prints, for its area and its extras)
// is made with the layer's plan, so that five times the layers cost the writing thread no more
// area operations.
TEST(ManyParts, WritingTheLayersLeavesTheirAreasToThePlanners) {
    const size_t low = writerWork(5), high = writerWork(25);
    EXPECT_LE(double(high), 1.5 * double(low)) << low << " points for 5 layers, " << high << " for 25";
}

}  // namespace
