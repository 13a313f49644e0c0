// Supports never get a print refused: a piece of support that would begin over nothing is grown
// down to what prints under it, or left out where a part fills the way down, and the model prints
// on what stands of its supports. A part of a model that begins over nothing is still refused.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "AreaOps.h"
#include "LayerSlicer.h"
#include "NearIndex.h"
#include "PathPlanner.h"
#include "SliceRun.h"
#include "SupportFooting.h"
#include "SupportStyle.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"
#include "testkit/OneCore.h"
#include "testkit/TempDir.h"

namespace {

// A box of the given size, the middle of its bottom at the point.
tvmesh::MeshInstance box(const tvmesh::Vec3& size, const tvmesh::Vec3& at) {
    return {Simple3DObject::makeCube(1), tvmesh::Mat4::translation(at).mul(tvmesh::Mat4::scaling(size))};
}

// One extruding move of the print: where it ends, and whether it prints a support.
struct Bead {
    double x, y, z;
    bool support;
};

std::vector<Bead> beadsOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<Bead> beads;
    bool support = false;
    double e = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == ";support-start:" || line == ";support-end:") support = line == ";support-start:";
        double x, y, z, f, ne;
        if (std::sscanf(line.c_str(), "G1 X%lf Y%lf Z%lf F%lf E%lf", &x, &y, &z, &f, &ne) != 5) continue;
        if (ne > e + 1e-9) beads.push_back({x, y, z, support});
        e = ne;
    }
    return beads;
}

struct Printed {
    std::string refusal;  // empty: the print was written
    std::vector<Bead> beads;
};

Printed print(const testkit::TempDir& dir, const std::vector<tvmesh::MeshInstance>& model,
              const std::vector<tvmesh::MeshInstance>& supports, tvslicer::ModelRole role,
              const std::function<void(SliceParams&)>& set = {}) {
    SliceParams p;
    defaultSliceParams(p);
    if (set) set(p);
    tvslicer::Options o;
    o.outPath = dir.file("out.gcode");
    o.sizeX = o.sizeY = o.sizeZ = 200;
    EXPECT_EQ(0, tvmesh::saveMesh(dir.file("model.tvm"), model, true));
    o.models.push_back({dir.file("model.tvm"), 0, tvslicer::ModelRole::Model, false});
    if (!supports.empty()) {
        EXPECT_EQ(0, tvmesh::saveMesh(dir.file("supports.tvm"), supports, true));
        o.models.push_back({dir.file("supports.tvm"), 0, role, false});
    }
    try {
        tvslicer::runSlice(o, p, {[](double) {}, [](const char*) {}});
    } catch (const tvslicer::BeginsInAir& refused) {
        return {refused.what(), {}};
    }
    return {{}, beadsOf(o.outPath)};
}

// Beads of supports within the box, x and y in mm, z the nozzle's height.
size_t supportBeads(const Printed& printed, double x0, double x1, double y0, double y1, double z0, double z1) {
    return size_t(std::count_if(printed.beads.begin(), printed.beads.end(), [&](const Bead& b) {
        return b.support && b.x >= x0 && b.x <= x1 && b.y >= y0 && b.y <= y1 && b.z >= z0 && b.z <= z1;
    }));
}

// Prints the model with line supports on all cores and on one, each print checked: the files are to
// be the same, however the threads went.
void expectSameOnOneCoreAndAll(const std::vector<tvmesh::MeshInstance>& model,
                               const std::vector<tvmesh::MeshInstance>& supports,
                               const std::function<void(const Printed&)>& check,
                               const std::function<void(SliceParams&)>& set = {}) {
    const auto printed = [&](const testkit::TempDir& dir) {
        const Printed printed = print(dir, model, supports, tvslicer::ModelRole::LineSupport, set);
        EXPECT_EQ("", printed.refusal);
        check(printed);
        std::ifstream in(dir.file("out.gcode"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    testkit::TempDir all, single;
    const std::string onAll = printed(all);
    std::string onOne;
    {
        const testkit::OneCore one;
        onOne = printed(single);
    }
    EXPECT_TRUE(onAll == onOne) << "the files differ";
}

// A tower 10 mm square with a ledge on its +x side at z 15, and a rib 0.6 mm deep on that side
// from z 4 to 6.
std::vector<tvmesh::MeshInstance> towerWithLedgeAndRib() {
    return {box({10, 10, 20}, {0, 0, 0}), box({10, 10, 2}, {10, 0, 15}), box({0.6f, 10, 2}, {5.3f, 0, 4})};
}

// A line support column 0.55 by 1 mm from the plate up to the ledge's gap, just off the rib: the
// rib comes within the supports' clearance of all but a sliver of it, which is too thin for a bead
// beside the part and goes too. Above the rib the column resumes with nothing under it.
std::vector<tvmesh::MeshInstance> columnPastTheRib() { return {box({0.55f, 1, 14.8f}, {5.925f, 0, 0})}; }

TEST(SupportFooting, ColumnCutByTheModelsSideIsKeptWholePastIt) {
    testkit::TempDir dir;
    const Printed printed = print(dir, towerWithLedgeAndRib(), columnPastTheRib(), tvslicer::ModelRole::LineSupport);
    ASSERT_EQ("", printed.refusal);
    // Beside the rib, clear of it by the clearance (x from 5.95 mm): the column stands there too.
    EXPECT_GT(supportBeads(printed, 5.9, 6.7, -0.7, 0.7, 4.2, 6.0), 0u);
    EXPECT_EQ(0u, supportBeads(printed, 0, 5.9, -6, 6, 4.2, 6.0)) << "a bead within the clearance of the rib";
    // And the ledge is held up as before.
    EXPECT_GT(supportBeads(printed, 5, 7, -1, 1, 13, 14.8), 0u);
}

// A tower on a slab, with a ledge at z 30 and a rib from z 20 to 22, and a line support column from
// the slab up to the ledge's gap, cut by the rib like the one above: mended past the rib, it rests
// on the column under the rib, which stands on the slab. The mend is found once the look is 5 mm
// above the rib, the layers under the rib written or not, as the threads go: the print comes out
// the same either way, on one core and on all.
TEST(SupportFooting, ColumnMendedOnTheModelPrintsTheSameWhenFoundLate) {
    const std::vector<tvmesh::MeshInstance> model = {box({24, 12, 4}, {5, 0, 0}), box({10, 10, 30}, {0, 0, 4}),
                                                     box({10, 10, 2}, {10, 0, 30}), box({0.6f, 10, 2}, {5.3f, 0, 20})};
    const std::vector<tvmesh::MeshInstance> column = {box({0.55f, 1, 25.8f}, {5.925f, 0, 4})};
    expectSameOnOneCoreAndAll(model, column, [](const Printed& printed) {
        EXPECT_GT(supportBeads(printed, 5.9, 6.7, -0.7, 0.7, 20.2, 22.0), 0u) << "the column stands beside the rib";
    });
}

// A tower with a ledge at z 30 on its -x side, and a line support column under the ledge from z 20
// up, over nothing: mended, it is grown down to the plate, under layers the print may have written
// by then, and the first layer's footprint, round which the prime lines go, grows with it. The print
// written again takes the models' paths of the layers planned before, and the column's way down is
// worked out a few layers at a time on all cores, one by one on one: the files are the same either
// way, found before the first layer is written or after.
TEST(SupportFooting, ColumnGrownDownToThePlatePrintsTheSameOnOneCoreAndAll) {
    const std::vector<tvmesh::MeshInstance> model = {box({10, 10, 30}, {0, 0, 0}), box({10, 10, 2}, {-10, 0, 30})};
    const std::vector<tvmesh::MeshInstance> column = {box({1, 1, 9.8f}, {-10, 0, 20})};
    expectSameOnOneCoreAndAll(
        model, column,
        [](const Printed& printed) {
            EXPECT_GT(supportBeads(printed, -11, -9, -1, 1, 0, 1), 0u) << "the column stands on the plate";
        },
        [](SliceParams& p) { p.preExtrude.enable = true; });
}

// The nice of each thread of this process, by its id, as /proc gives them.
std::vector<std::pair<std::string, int>> threadNices() {
    std::vector<std::pair<std::string, int>> nices;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        const std::string stat(std::istreambuf_iterator<char>(in), {});
        // A thread that ended since the folder was listed (one that planned a batch) leaves no stat.
        const size_t named = stat.rfind(')');
        if (named == std::string::npos) continue;
        // The nice is the 19th field, the 17th after the command's name in brackets.
        std::istringstream fields(stat.substr(named + 1));
        std::string field;
        for (int k = 0; k < 17; ++k) fields >> field;
        if (!fields) continue;
        nices.emplace_back(task.path().filename().string(), std::stoi(field));
    }
    return nices;
}

// The look for pieces of support, the mend and the planning run at the nice the program was
// started with: lowered, they would give their cores to any other program's work, and a print on a
// busy machine would take many times as long. The threads kept for the next work are at it too.
TEST(SupportFooting, EveryThreadRunsAtTheProgramsNice) {
    testkit::TempDir dir;
    const Printed printed = print(dir, {box({10, 10, 30}, {0, 0, 0}), box({10, 10, 2}, {-10, 0, 30})},
                                  {box({1, 1, 9.8f}, {-10, 0, 20})}, tvslicer::ModelRole::LineSupport);
    ASSERT_EQ("", printed.refusal);
    errno = 0;
    const int usual = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(0, errno);
    const auto nices = threadNices();
    EXPECT_GT(nices.size(), 1u) << "no thread was kept for the next work";
    for (const auto& [id, nice] : nices) EXPECT_EQ(usual, nice) << "thread " << id;
}

// A ramp rising at 80 degrees from the plate to x -5 at z 10, and a block of support beside its
// top, under nothing: the way down is the ramp's, steeper than the clearance lets a support follow.
std::vector<tvmesh::MeshInstance> steepRamp() {
    auto mesh = std::make_shared<tvmesh::Mesh>();
    const float run = 10 / std::tan(80 * float(M_PI) / 180);
    mesh->vertices = {{0, -5, 0}, {run, -5, 0}, {0, -5, 10}, {0, 5, 0}, {run, 5, 0}, {0, 5, 10}};
    mesh->indices = {0, 2, 1, 3, 4, 5, 0, 1, 4, 0, 4, 3, 0, 3, 5, 0, 5, 2, 1, 2, 5, 1, 5, 4};
    mesh->computeFaceNormals();
    mesh->updateBBox();
    return {{mesh, tvmesh::Mat4::translation({-5, 0, 0})}};
}

TEST(SupportFooting, PieceOverASteepSlopeIsLeftOut) {
    testkit::TempDir dir;
    const float face = -5 + 2 / std::tan(80 * float(M_PI) / 180);  // at z 8
    const Printed printed = print(dir, steepRamp(), {box({0.6f, 1, 2}, {face + 0.7f, 0, 8})}, tvslicer::ModelRole::LineSupport);
    ASSERT_EQ("", printed.refusal);
    EXPECT_EQ(0u, supportBeads(printed, -100, 100, -100, 100, 0, 100));
    EXPECT_FALSE(printed.beads.empty());
}

// The supports are settled on their regions before planning, where a fin too thin for any path
// still is a region to stand on; planned, the fin prints nothing and the block of support over it
// would begin in the air: it is mended then.
TEST(SupportFooting, SupportOverAFinTooThinToPrintIsMendedOncePlanned) {
    testkit::TempDir dir;
    const Printed printed = print(dir, {box({10, 10, 10}, {-10, 0, 0}), box({0.05f, 4, 5}, {10, 0, 0})},
                                  {box({2, 2, 3}, {10, 0, 5.1f})}, tvslicer::ModelRole::LineSupport);
    EXPECT_EQ("", printed.refusal);
}

// A piece of support over nothing lies lower than a part of the model over nothing: the support
// is mended, and the refusal names the model's part, at its own height.
TEST(SupportFooting, PartOfAModelOverNothingIsStillRefused) {
    testkit::TempDir dir;
    const Printed printed = print(dir, {box({10, 10, 10}, {-10, 0, 0}), box({6, 6, 4}, {10, 0, 5.2f})},
                                  {box({2, 2, 3}, {-10, 15, 2})}, tvslicer::ModelRole::LineSupport);
    EXPECT_NE(std::string::npos, printed.refusal.find("would begin at z 5.1")) << printed.refusal;
    EXPECT_NE(std::string::npos, printed.refusal.find("model.tvm")) << printed.refusal;
}

// A support that holds up a block over the plate stands once mended, and the block on it.
TEST(SupportFooting, BlockOnASupportOverNothingPrintsOnTheMendedSupport) {
    testkit::TempDir dir;
    const Printed printed = print(dir, {box({10, 10, 10}, {-10, 0, 0}), box({6, 6, 4}, {10, 0, 5.2f})},
                                  {box({2, 2, 3}, {10, 0, 2})}, tvslicer::ModelRole::LineSupport);
    ASSERT_EQ("", printed.refusal);
    EXPECT_GT(supportBeads(printed, 9, 11, -1, 1, 0, 1.5), 0u) << "the support is grown down to the plate";
}

// Pieces of line support over nothing, kPieceMm square, from kFloatingFrom up to the top of
// kStack layers, in a row kPitchMm apart; beside them, far off, a column that stands on the
// plate, round with the given corners: the rest of the layers' support area, which no piece meets.
// With model corners, a round model of that many stands beside the column, as far from the pieces.
// With specks, the column is a square field of that many specks a side instead, so close that the
// closing joins them, as a program's supports slice into thousands of small contours a layer.
constexpr int kStack = 30, kFloatingFrom = 15;
constexpr double kPieceMm = 2, kPitchMm = 8;

std::vector<tvslicer::LayerRegions> floatingPieces(int pieces, int columnCorners, int modelCorners = 0, int specks = 0) {
    using tvslicer::toUnits;
    std::vector<tvslicer::LayerRegions> layers(kStack);
    const auto round = [](double x, double y, double r, int corners) {
        ClipperLib::Path path;
        for (int k = 0; k < corners; ++k) {
            const double a = 2 * M_PI * k / corners;
            path.emplace_back(toUnits(x + r * std::cos(a)), toUnits(y + r * std::sin(a)));
        }
        return path;
    };
    const auto square = [](double x, double y, double side) {
        return tvslicer::outlineOf({toUnits(x), toUnits(y), toUnits(x + side), toUnits(y + side)});
    };
    ClipperLib::Paths column = {round(150, 150, 20, columnCorners)};
    if (specks > 0) column.clear();
    for (int a = 0; a < specks; ++a)
        for (int b = 0; b < specks; ++b) column.push_back(square(130 + a, 130 + b, 0.5));
    if (modelCorners > 0)
        for (tvslicer::LayerRegions& layer : layers) layer.model[0] = {round(150, 180, 9, modelCorners)};
    for (int i = 0; i < kStack; ++i) {
        layers[size_t(i)].z = 0.2 * (i + 1);
        layers[size_t(i)].thickness = 0.2;
        ClipperLib::Paths& support = layers[size_t(i)].support[0];
        support = column;
        if (i < kFloatingFrom) continue;
        for (int k = 0; k < pieces; ++k) support.push_back(square(10 + k * kPitchMm, 10, kPieceMm));
    }
    return layers;
}

// The points handed to the area operations while the supports of the layers are settled, or the
// calls made to them, on one core (the count is of this thread's work).
size_t settlingWork(std::vector<tvslicer::LayerRegions>& layers, size_t (*count)() = tvslicer::clippedPoints) {
    SliceParams p;
    defaultSliceParams(p);
    const testkit::OneCore one;
    const size_t before = count();
    tvslicer::settleSupports(p, {}, 0, layers);
    return count() - before;
}

// The settling's work on the stack of floating pieces; checks that every piece was grown down to
// the plate.
size_t mendingWork(int pieces, int columnCorners, int modelCorners = 0, int specks = 0) {
    std::vector<tvslicer::LayerRegions> layers = floatingPieces(pieces, columnCorners, modelCorners, specks);
    const size_t work = settlingWork(layers);
    EXPECT_EQ(size_t(pieces + 1), tvslicer::splitIslands(layers.front().cleared[0][0]).size())
        << pieces << " pieces grown down to the plate beside the column";
    return work;
}

// Mending a piece costs what the piece and its column cost, not what the layers it passes hold:
// each doubling of the pieces doubles the work they add (where each piece's column was planned with
// the whole layers it passes, it grew fourfold), and a column elsewhere with eight times the corners
// costs more only where each layer's supports are planned whole, once, not once for each piece.
TEST(SupportFooting, MendingCostsWhatThePiecesAndTheirColumnsCost) {
    const size_t four = mendingWork(4, 64), eight = mendingWork(8, 64), sixteen = mendingWork(16, 64);
    EXPECT_LT(double(sixteen - eight), 3 * double(eight - four)) << four << ", " << eight << ", " << sixteen;
    const double dense = double(mendingWork(16, 512)) - double(sixteen);
    const double denseOne = double(mendingWork(1, 512)) - double(mendingWork(1, 64));
    EXPECT_LT(dense, 1.5 * denseOne) << "the column's corners cost " << dense << " with 16 pieces, " << denseOne
                                     << " with one";
}

// Support far from every piece is not planned again once the pieces are mended: the corners of a
// model beside it, far from the pieces, cost what planning its layers once costs, as they do with no
// piece at all (where every layer a column passes is planned again whole, half as much again).
// The same holds for a support of thousands of specks far off: adding the columns to their layers'
// regions takes in only what lies near the columns (where each layer a column passes took all of
// its support in, half as much again).
TEST(SupportFooting, MendingLeavesTheSupportFarFromThePiecesAsPlanned) {
    const double none = double(mendingWork(0, 64, 1024)) - double(mendingWork(0, 64, 64));
    const double four = double(mendingWork(4, 64, 1024)) - double(mendingWork(4, 64, 64));
    EXPECT_LT(four, 1.2 * none) << "the model's corners cost " << four << " with four pieces mended, " << none
                                << " with none";
    const double specksAlone = double(mendingWork(0, 64, 0, 40)) - double(mendingWork(0, 64, 0, 10));
    const double specksMended = double(mendingWork(4, 64, 0, 40)) - double(mendingWork(4, 64, 0, 10));
    EXPECT_LT(specksMended, 1.2 * specksAlone) << "the specks cost " << specksMended << " with four pieces mended, "
                                               << specksAlone << " with none";
}

// The calls the settling makes to the area operations on the stack of floating pieces with a field
// of round columns a side far from them, each apart from the others by more than the closing fills,
// in every layer.
size_t fieldCalls(int pieces, int side) {
    using tvslicer::toUnits;
    std::vector<tvslicer::LayerRegions> layers = floatingPieces(pieces, 64);
    for (tvslicer::LayerRegions& layer : layers)
        for (int a = 0; a < side; ++a)
            for (int b = 0; b < side; ++b) {
                ClipperLib::Path round;
                for (int k = 0; k < 48; ++k) {
                    const double angle = 2 * M_PI * k / 48;
                    round.emplace_back(toUnits(20 + 6 * a + std::cos(angle)), toUnits(60 + 6 * b + std::sin(angle)));
                }
                layer.support[0].push_back(round);
            }
    const size_t calls = settlingWork(layers, tvslicer::areaCalls);
    EXPECT_EQ(size_t(pieces + 1 + side * side), tvslicer::splitIslands(layers.front().cleared[0][0]).size())
        << pieces << " pieces grown down to the plate beside the column and the field";
    return calls;
}

// An island far from every column is the same once the pieces are mended, and so is its first ring,
// which a small island costs a call of its own to work out. In the layers the columns pass, the
// field's columns are found among the islands again and joined to the layer under them again (a
// quarter as many calls again as with no piece), but they keep their rings rather than being shrunk
// again (half as many calls again).
TEST(SupportFooting, IslandsFarFromThePiecesKeepTheirRings) {
    const double alone = double(fieldCalls(0, 12)) - double(fieldCalls(0, 6));
    const double mended = double(fieldCalls(4, 12)) - double(fieldCalls(4, 6));
    EXPECT_LT(mended, 1.4 * alone) << "the field costs " << mended << " calls with four pieces mended, " << alone
                                   << " with none";
}

// The settling's work while a piece of support over nothing beside a model's wall is grown down to
// the plate: a wall the same in every layer, as a straight one slices, or moved by a micron each
// layer, as a slanted one.
size_t wallWork(bool slanted) {
    using tvslicer::toUnits;
    std::vector<tvslicer::LayerRegions> layers(kStack);
    for (int i = 0; i < kStack; ++i) {
        tvslicer::LayerRegions& layer = layers[size_t(i)];
        layer.z = 0.2 * (i + 1);
        layer.thickness = 0.2;
        const double wall = 14 + (slanted ? 0.001 * i : 0);
        layer.model[0] = {tvslicer::outlineOf({toUnits(wall), toUnits(0), toUnits(wall + 20), toUnits(30)})};
        if (i >= kFloatingFrom)
            layer.support[0] = {tvslicer::outlineOf({toUnits(10), toUnits(10), toUnits(12), toUnits(12)})};
    }
    const size_t work = settlingWork(layers);
    EXPECT_FALSE(layers.front().cleared[0][0].empty()) << "the piece grown down to the plate";
    return work;
}

// A column's way down beside a straight wall is planned once, not in every layer it passes: where
// the models and the region round it are the same as in the layer over it, so is the plan. Planned
// in every layer, the column costs as much beside either wall.
TEST(SupportFooting, ColumnBesideAStraightWallIsPlannedOnce) {
    const size_t straight = wallWork(false), slanted = wallWork(true);
    EXPECT_LT(double(straight), 0.9 * double(slanted)) << straight << " beside a straight wall, " << slanted
                                                     << " beside a slanted one";
}

// A line support standing on the plate up to kFloatingFrom, a U whose gap, wider than the closing
// fills, narrows below a step in its right arm: a steep edge, then a gentle one. Over the gap's
// narrow end, from kFloatingFrom up, a block over nothing; grown down, its column leaves a notch by
// the step that the closing fills, and the gap's end becomes square, cutting a sliver off the step.
std::vector<tvslicer::LayerRegions> gapEndFilled() {
    using tvslicer::toUnits;
    const auto path = [](std::initializer_list<std::pair<double, double>> points) {
        ClipperLib::Path out;
        for (const auto& [x, y] : points) out.emplace_back(toUnits(x), toUnits(y));
        return out;
    };
    const ClipperLib::Paths standing = {path({{0, 0}, {18, 0}, {18, 30}, {13, 30}, {13, 10}, {12.8, 8.5}, {12, 7.9},
                                              {12, 5}, {5, 5}, {5, 30}, {0, 30}})};
    const ClipperLib::Path piece = path({{7.2, 5.1}, {11.6, 5.1}, {11.6, 8.2}, {7.2, 8.2}});
    std::vector<tvslicer::LayerRegions> layers(kStack);
    for (int i = 0; i < kStack; ++i) {
        layers[size_t(i)].z = 0.2 * (i + 1);
        layers[size_t(i)].thickness = 0.2;
        layers[size_t(i)].support[0] = i < kFloatingFrom ? standing : ClipperLib::Paths{piece};
    }
    return layers;
}

// What the mend leaves in each layer is what planning the layer's regions whole gives, to a few
// microns: round a column the supports are planned again, not only added to. The closing's offsets
// are mitred, so it gives the gap's new end the corner where the column's top and the arm's side
// above the step would meet, past the step: support there that was planned before is cleared.
TEST(SupportFooting, MendedLayersAreAsPlanningThemWholeGives) {
    std::vector<tvslicer::LayerRegions> layers = gapEndFilled();
    SliceParams p;
    defaultSliceParams(p);
    tvslicer::settleSupports(p, {}, 0, layers);
    ASSERT_EQ(1u, tvslicer::splitIslands(layers[kFloatingFrom - 1].support[0]).size()) << "the column joins the U";
    const tvslicer::PathPlanner planner(p);
    const tvslicer::SupportStyle style = tvslicer::supportStyle(p, tvslicer::SupportKind::Line);
    // What of a lies outside b, wider than the rounding of the offsets and clips, a unit or two.
    const auto beyond = [](const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
        return tvslicer::areaMm2(tvslicer::offsetArea(tvslicer::clipAreas(a, b, ClipperLib::ctDifference), -0.003));
    };
    for (size_t i = 0; i < layers.size(); ++i) {
        const ClipperLib::Paths whole = planner.supportArea(layers, i, layers[i].support[0], style);
        const ClipperLib::Paths& mended = layers[i].cleared[0][0];
        EXPECT_EQ(0.0, beyond(mended, whole)) << "layer " << i << ": support kept beyond the whole plan";
        EXPECT_EQ(0.0, beyond(whole, mended)) << "layer " << i << ": support of the whole plan missing";
    }
}

}  // namespace
