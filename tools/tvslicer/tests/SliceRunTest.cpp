// The engine's slicing run in process: real meshes through cutting, planning and writing, with the
// output read back line by line as the dialect's reader would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "LayerSlicer.h"
#include "SliceRun.h"
#include "mesh/Simple3DObject.h"
#include "mesh/TvmFile.h"
#include "testkit/OneCore.h"
#include "testkit/TempDir.h"

namespace {

using tvslicer::ModelRole;
using tvslicer::Options;

SliceParams defaults() {
    SliceParams p;
    defaultSliceParams(p);
    p.layerHeight = 0.2f;
    p.firstLayerHeight = 0.3f;
    return p;
}

std::string saveMesh(const testkit::TempDir& dir, const std::string& name, const tvmesh::MeshPtr& mesh,
                     const tvmesh::Mat4& m = tvmesh::Mat4()) {
    const std::string path = dir.file(name);
    tvmesh::TvmFile file;
    EXPECT_EQ(0, file.save(path, {{mesh, m}}, nullptr, nullptr));
    return path;
}

std::string runToText(Options& o, const SliceParams& p) {
    std::vector<double> progress;
    std::vector<std::string> stages;
    tvslicer::RunReport report{[&](double f) { progress.push_back(f); },
                               [&](const char* s) { stages.push_back(s); }};
    tvslicer::runSlice(o, p, report);
    EXPECT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]);
    EXPECT_DOUBLE_EQ(1.0, progress.back());
    EXPECT_EQ(o.output == tvslicer::OutputKind::Svg ? 3u : 4u, stages.size());
    return testkit::readFile(o.outPath);
}

Options oneModel(const std::string& model, const std::string& out) {
    Options o;
    o.outPath = out;
    o.configPath = "unused";
    o.sizeX = o.sizeY = o.sizeZ = 200;
    o.models.push_back({model, 0, ModelRole::Model, false});
    return o;
}

TEST(SliceRun, CubeGivesLayersWithinItsOutline) {
    testkit::TempDir dir;
    Options o = oneModel(saveMesh(dir, "cube.tvm", Simple3DObject::makeCube(20)), dir.file("out.gcode"));
    const std::string text = runToText(o, defaults());
    std::istringstream in(text);
    int layers = 0, extrusions = 0;
    double lastE = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(";layer:", 0) == 0) ++layers;
        if (line.rfind("G1 ", 0) != 0) continue;
        double x, y, z, f, e;
        ASSERT_EQ(5, std::sscanf(line.c_str(), "G1 X%lf Y%lf Z%lf F%lf E%lf", &x, &y, &z, &f, &e)) << line;
        // The prime line before the first layer lies outside the part.
        if (e > lastE && layers > 0) {
            ++extrusions;
            EXPECT_LE(std::abs(x), 10.0) << line;
            EXPECT_LE(std::abs(y), 10.0) << line;
        }
        lastE = e;
    }
    // 0.3 then 0.2 mm layers up to 20 mm: 1 + 99 layers, the last ending at 20.1 and cut at 20, the
    // cube's top, where nothing is left: it leaves no marker.
    EXPECT_EQ(99, layers);
    EXPECT_GT(extrusions, 1000);
    EXPECT_NE(std::string::npos, text.find(";perimeter_shells:2\n"));
    EXPECT_NE(std::string::npos, text.find("M104 S200 T0\n"));
    EXPECT_EQ(std::string::npos, text.find("T1"));
}

TEST(SliceRun, LayerTopsRampThroughTheGradualHeights) {
    Options o;
    o.gradualHeights = {{10.0, 0.1}};  // half the base layer height at 10 mm
    const double top = 20;
    const std::vector<double> tops = tvslicer::layerTops(defaults(), o, top);
    ASSERT_FALSE(tops.empty());
    EXPECT_NEAR(0.3, tops.front(), 1e-6);
    EXPECT_GE(tops.back(), top - 1e-6);
    // The thickness of the layer whose bottom lies nearest each height.
    const auto thicknessAt = [&](double z) {
        size_t best = 1;
        for (size_t i = 1; i < tops.size(); ++i)
            if (std::abs(tops[i - 1] - z) < std::abs(tops[best - 1] - z)) best = i;
        return tops[best] - tops[best - 1];
    };
    const struct {
        const char* name;
        double z, thickness;
    } rows[] = {{"near the plate", 0.5, 0.195}, {"a quarter up", 5, 0.15}, {"at the stop", 10, 0.1},
                {"three quarters up", 15, 0.15}, {"near the top", 19.6, 0.196}};
    for (const auto& row : rows) EXPECT_NEAR(row.thickness, thicknessAt(row.z), 0.006) << row.name;
}

TEST(SliceRun, RampIgnoresStopsAboveTheTopAndStepsAtCloseStops) {
    const struct {
        const char* name;
        tvslicer::HeightValues stops;
        double z, height;
    } rows[] = {
        {"no stops", {}, 5, 0.2},
        {"only a stop past the top", {{20.006, 0.1}}, 10, 0.2},
        {"a stop 0.004 past the top counts", {{20.004, 0.1}}, 20, 0.1},
        {"past-top stop ignored: ramp back to the base", {{10, 0.1}, {30, 0.05}}, 15, 0.15},
        {"close stops step at the lower", {{10, 0.08}, {10.0005, 0.16}}, 10.0002, 0.08},
        {"never above the base", {{10, 0.5}}, 10, 0.2},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(row.height, tvslicer::rampedLayerHeight(row.stops, row.z, 0.2, 20), 1e-3) << row.name;
}

// Walks an x3g stream command by command with the s3g payload lengths; false on an unknown code.
struct X3gCounts {
    int moves = 0, layers = 0, toolChanges = 0, supportStarts = 0, waits = 0;
};

bool walkX3g(const std::string& bytes, X3gCounts& counts) {
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t code = uint8_t(bytes[i++]);
        if (code == 155) {
            ++counts.moves;
            i += 31;
        } else if (code == 134) {
            ++counts.toolChanges;
            i += 1;
        } else if (code == 136) {
            i += 3 + uint8_t(bytes[i + 2]);
        } else if (code == 135 || code == 141) {
            ++counts.waits;
            i += 5;
        } else if (code == 149) {
            const std::string text(bytes.c_str() + i + 4);
            counts.layers += text.rfind("layer:", 0) == 0;
            counts.supportStarts += text == ";support-start";
            i += 4 + text.size() + 1;
        } else {
            return false;
        }
    }
    return i == bytes.size();
}

TEST(SliceRun, X3gCarriesTheSameMovesAsGcode) {
    testkit::TempDir dir;
    const std::string model = saveMesh(dir, "cube.tvm", Simple3DObject::makeCube(10));
    Options gcode = oneModel(model, dir.file("out.gcode"));
    gcode.models.push_back({saveMesh(dir, "sup.tvm", Simple3DObject::makeCube(4), tvmesh::Mat4::translation({12, 0, 0})), 1,
                            ModelRole::TreeSupport, false});
    Options x3g = gcode;
    x3g.output = tvslicer::OutputKind::X3g;
    x3g.outPath = dir.file("out.x3g");
    const std::string text = runToText(gcode, defaults());
    X3gCounts counts;
    ASSERT_TRUE(walkX3g(runToText(x3g, defaults()), counts));
    int moves = 0, layers = 0, supports = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        moves += line.rfind("G0 ", 0) == 0 || line.rfind("G1 ", 0) == 0;
        layers += line.rfind(";layer:", 0) == 0;
        supports += line == ";support-start:";
    }
    EXPECT_EQ(moves, counts.moves);
    EXPECT_EQ(layers, counts.layers);
    EXPECT_EQ(supports, counts.supportStarts);
    // The platform and both tools are waited for before the first move.
    EXPECT_EQ(3, counts.waits);
    EXPECT_GT(supports, 0);
    // The tool in hand prints first, so each layer with supports changes tools once.
    EXPECT_GE(counts.toolChanges, supports);
    EXPECT_LE(counts.toolChanges, supports + 2);
}

// At every tool change of the layers (both tools drew their prime lines before) the tool going idle
// retracts before M108, the next travel goes lifted at travelZSpeed, and the tool taking over
// primes before it extrudes.
TEST(SliceRun, ToolChangesRetractLiftAndPrime) {
    testkit::TempDir dir;
    Options o = oneModel(saveMesh(dir, "cube.tvm", Simple3DObject::makeCube(6)), dir.file("out.gcode"));
    o.models.push_back({saveMesh(dir, "side.tvm", Simple3DObject::makeCube(6), tvmesh::Mat4::translation({15, 0, 0})), 1,
                        ModelRole::Model, false});
    const SliceParams p = defaults();
    std::istringstream in(runToText(o, p));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    struct Move {
        double x, y, z, f, e;
    };
    const auto move = [&](size_t k, Move& m) {
        return std::sscanf(lines[k].c_str(), "G%*d X%lf Y%lf Z%lf F%lf E%lf", &m.x, &m.y, &m.z, &m.f, &m.e) == 5;
    };
    int changes = 0;
    const size_t firstLayer = size_t(std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                                         return l.rfind(";layer:", 0) == 0;
                                     }) - lines.begin());
    for (size_t k = firstLayer; k + 3 < lines.size(); ++k) {
        if (lines[k].rfind("M108 T", 0) != 0) continue;
        ++changes;
        Move before, retract, lift;
        ASSERT_TRUE(move(k - 1, retract) && move(k - 2, before)) << k;
        EXPECT_NEAR(before.e - p.retract.length, retract.e, 1e-4) << "no retraction before line " << k;
        ASSERT_TRUE(move(k + 1, lift)) << lines[k + 1];
        EXPECT_NEAR(retract.z + p.travel.liftHeight, lift.z, 1e-4) << "no lift after line " << k;
        EXPECT_NEAR(p.travelZSpeed * 60.0, lift.f, 1e-6);
        size_t first = k + 2;
        Move m{}, previous = lift;
        // The first move that extrudes along the plate; the line before it feeds filament in place.
        while (first < lines.size() && move(first, m) &&
               !(lines[first].rfind("G1", 0) == 0 && (m.x != previous.x || m.y != previous.y)))
            previous = m, ++first;
        ASSERT_TRUE(move(first - 1, previous));
        EXPECT_EQ(0u, lines[first - 1].rfind("G1", 0)) << "no prime before the first extrusion after line " << k;
    }
    EXPECT_GT(changes, 10);
}

// A U of two arms on a bar: travel from arm to arm goes down one and up the other, round both
// corners of the slot, though that is three times as far as straight across, and never retracts;
// no travel leaves the U.
TEST(SliceRun, TravelStaysInsideAUAndNeverRetracts) {
    testkit::TempDir dir;
    struct Box {
        double x0, y0, x1, y1;
    };
    const Box boxes[] = {{-10, -10, -4, 10}, {4, -10, 10, 10}, {-10, -10, 10, -4}};
    tvmesh::TvmFile file;
    std::vector<tvmesh::MeshInstance> parts;
    for (const Box& b : boxes)
        parts.push_back({Simple3DObject::makeCube(1),
                         tvmesh::Mat4::translation({float(b.x0 + b.x1) / 2, float(b.y0 + b.y1) / 2, 0})
                             .mul(tvmesh::Mat4::scaling({float(b.x1 - b.x0), float(b.y1 - b.y0), 2}))});
    ASSERT_EQ(0, file.save(dir.file("u.tvm"), parts, nullptr, nullptr));
    Options o = oneModel(dir.file("u.tvm"), dir.file("out.gcode"));
    std::istringstream in(runToText(o, defaults()));
    const auto inside = [&](double x, double y) {
        for (const Box& b : boxes)
            if (x > b.x0 - 1e-3 && x < b.x1 + 1e-3 && y > b.y0 - 1e-3 && y < b.y1 + 1e-3) return true;
        return false;
    };
    // Counted between two extrusions: before the first and after the last the nozzle comes and goes.
    double x = 0, y = 0, e = 0;
    int retractions = 0, outside = 0, extrusions = 0, retractionsSince = 0, outsideSince = 0;
    bool layers = false;  // the prime line before the first layer is left with a retraction
    for (std::string line; std::getline(in, line);) {
        layers = layers || line.rfind(";layer:", 0) == 0;
        double nx, ny, z, f, ne;
        if (std::sscanf(line.c_str(), "G%*d X%lf Y%lf Z%lf F%lf E%lf", &nx, &ny, &z, &f, &ne) != 5) continue;
        const double length = std::hypot(nx - x, ny - y);
        if (ne > e && length > 0 && layers) {
            if (extrusions++ > 0) retractions += retractionsSince, outside += outsideSince;
            retractionsSince = outsideSince = 0;
        }
        if (ne < e) ++retractionsSince;
        if (ne <= e && length > 0)
            for (double t = 0; t <= length; t += 0.2)
                if (!inside(x + (nx - x) * t / length, y + (ny - y) * t / length)) ++outsideSince;
        x = nx, y = ny, e = ne;
    }
    EXPECT_GT(extrusions, 100);
    EXPECT_EQ(0, outside) << "travel points outside the U";
    EXPECT_EQ(0, retractions);
}

// A lattice of bars 0.8 mm wide at a 2.8 mm pitch, 1 mm high: a plate of n x n square holes 2 mm
// wide. Whatever the seams' mode, the nozzle steps from each hole's walls to a neighbour's, so a
// layer's travel is about a pitch per hole, not the plate's width for each row of holes (the walls
// taken in the order their offset came in). Travel counted on the middle layer.
TEST(SliceRun, TravelAmongAPlatesHolesStepsFromHoleToHole) {
    const int n = 12;
    const float pitch = 2.8f, bar = 0.8f, side = n * pitch + bar;
    testkit::TempDir dir;
    std::vector<tvmesh::MeshInstance> bars;
    for (int k = 0; k <= n; ++k) {
        const float at = k * pitch + bar / 2 - side / 2;
        bars.push_back({Simple3DObject::makeCube(1), tvmesh::Mat4::translation({at, 0, 0}).mul(tvmesh::Mat4::scaling({bar, side, 2}))});
        bars.push_back({Simple3DObject::makeCube(1), tvmesh::Mat4::translation({0, at, 0}).mul(tvmesh::Mat4::scaling({side, bar, 2}))});
    }
    tvmesh::TvmFile file;
    ASSERT_EQ(0, file.save(dir.file("plate.tvm"), bars, nullptr, nullptr));
    const struct {
        const char* name;
        int startMode;
    } modes[] = {{"closest point", 0}, {"sharpest corner", 2}, {"random", 3}};
    for (const auto& mode : modes) {
        SliceParams p = defaults();
        p.shell.startMode = mode.startMode;
        Options o = oneModel(dir.file("plate.tvm"), dir.file("plate.gcode"));
        std::istringstream in(runToText(o, p));
        int layer = 0;
        double x = 0, y = 0, e = 0, travel = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(";layer:", 0) == 0) ++layer;
            double nx, ny, z, f, ne;
            if (std::sscanf(line.c_str(), "G%*d X%lf Y%lf Z%lf F%lf E%lf", &nx, &ny, &z, &f, &ne) != 5) continue;
            if (layer == 3 && ne <= e) travel += std::hypot(nx - x, ny - y);
            x = nx, y = ny, e = ne;
        }
        EXPECT_LT(travel, 2 * pitch * n * n) << mode.name;
    }
}

TEST(SliceRun, ResinSlicesAsSvgLayers) {
    testkit::TempDir dir;
    Options o = oneModel(saveMesh(dir, "cube.tvm", Simple3DObject::makeCube(2)), dir.file("out.svg"));
    o.output = tvslicer::OutputKind::Svg;
    o.hasMaterialName = true;
    o.materialName = "Clear & <Red>";
    const std::string svg = runToText(o, defaults());
    // 2 mm at 0.2 mm: ten layers behind the plate group, each a 2 x 2 mm square.
    EXPECT_NE(std::string::npos, svg.find("layercount=\"10\""));
    EXPECT_NE(std::string::npos, svg.find("material=\"Clear &amp; &lt;Red&gt;\""));
    size_t groups = 0, squares = 0;
    for (size_t at = svg.find("<g "); at != std::string::npos; at = svg.find("<g ", at + 1)) ++groups;
    for (size_t at = svg.find("area=\"4.000\""); at != std::string::npos; at = svg.find("area=\"4.000\"", at + 1)) ++squares;
    EXPECT_EQ(11u, groups);
    EXPECT_EQ(10u, squares);
}

// The projector's scale compensation stretches every outline: 150 % in x makes the squares 3 x 2 mm.
TEST(SliceRun, ResinOutlinesFollowTheScaleCompensation) {
    testkit::TempDir dir;
    Options o = oneModel(saveMesh(dir, "cube.tvm", Simple3DObject::makeCube(2)), dir.file("out.svg"));
    o.output = tvslicer::OutputKind::Svg;
    o.hasMaterialName = true;
    SliceParams p = defaults();
    p.svg.adjustX = 150;
    const std::string svg = runToText(o, p);
    EXPECT_NE(std::string::npos, svg.find("area=\"6.000\""));
    EXPECT_EQ(std::string::npos, svg.find("area=\"4.000\""));
}

TEST(SliceRun, SliceContourFileIsSlicedLikeAMesh) {
    testkit::TempDir dir;
    Options o = oneModel(MONDREL_TEST_DATA "/mesh/openscad-ring-slices.slc", dir.file("ring.gcode"));
    o.models[0].slc = true;
    const std::string text = runToText(o, defaults());
    std::istringstream in(text);
    int layers = 0, inRing = 0, outside = 0;
    double lastE = 0;
    for (std::string line; std::getline(in, line);) {
        layers += line.rfind(";layer:", 0) == 0;
        double x, y, z, f, e;
        if (std::sscanf(line.c_str(), "G1 X%lf Y%lf Z%lf F%lf E%lf", &x, &y, &z, &f, &e) != 5) continue;
        if (e > lastE && layers > 0) (std::hypot(x, y) > 5.9 && std::hypot(x, y) < 10.1 ? inRing : outside) += 1;
        lastE = e;
    }
    // The ring (radii 6 and 10, 4 mm high): 0.3 mm, then 0.2 mm layers; the last cut, at the top,
    // holds nothing and leaves no marker.
    EXPECT_EQ(19, layers);
    EXPECT_GT(inRing, 500);
    EXPECT_EQ(0, outside);
}

// Cutting and planning run on every core the process may use; the print must not depend on how
// many that is. One core against all, on parts with slopes, holes and shared infill layers.
TEST(SliceRun, OneCoreAndAllCoresWriteTheSameFile) {
    testkit::TempDir dir;
    tvmesh::TvmFile file;
    const std::vector<tvmesh::MeshInstance> parts = {
        {Simple3DObject::makeSphere(9, 48, 24), tvmesh::Mat4::translation({-12, 0, 9})},
        {Simple3DObject::makeTorus(8, 3, 24, 48), tvmesh::Mat4::translation({12, 0, 3})},
        {Simple3DObject::makeCylinder(2, 14, 24), tvmesh::Mat4::translation({0, 15, 0})}};
    ASSERT_EQ(0, file.save(dir.file("parts.tvm"), parts, nullptr, nullptr));
    const auto sliceTo = [&](const std::string& name) {
        Options o = oneModel(dir.file("parts.tvm"), dir.file(name));
        return runToText(o, defaults());
    };
    const std::string all = sliceTo("all.gcode");

    std::string single;
    int cores = 0;
    {
        const testkit::OneCore one;
        cores = one.cores();
        single = sliceTo("one.gcode");
    }

    EXPECT_GT(std::count(all.begin(), all.end(), '\n'), 5000);
    const auto differ = std::mismatch(all.begin(), all.end(), single.begin(), single.end());
    EXPECT_TRUE(differ.first == all.end() && differ.second == single.end())
        << "first difference after line " << std::count(all.begin(), differ.first, '\n') + 1 << " of "
        << cores << " cores' file";
}

TEST(SliceRun, MissingModelFileFails) {
    testkit::TempDir dir;
    Options o = oneModel(dir.file("none.tvm"), dir.file("out.gcode"));
    EXPECT_THROW(tvslicer::runSlice(o, defaults(), {[](double) {}, [](const char*) {}}), std::runtime_error);
    EXPECT_FALSE(std::ifstream(o.outPath).good());
}

// Models that reach past the --maxsize volume (width and depth about the plate's centre, height
// over the plate) are refused before anything is written: a good print file already there stays.
// A model flush with the volume's sides fits.
TEST(SliceRun, ModelsOutsideTheMachineAreRefusedBeforeWriting) {
    const struct {
        const char* name;
        tvmesh::Vec3 at;  // where the 20 mm cube's bottom middle goes in a 100 x 80 x 20 volume
        bool fits;
    } rows[] = {
        {"in the middle", {0, 0, 0}, true},
        {"flush with the right and back sides and the top", {40, 30, 0}, true},
        {"past the right side", {40.5, 0, 0}, false},
        {"past the front side", {0, -30.5, 0}, false},
        {"above the top", {0, 0, 0.5}, false},
        {"a thousand millimetres away", {1000, 0, 0}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testkit::TempDir dir;
        Options o = oneModel(saveMesh(dir, "cube.tvm", Simple3DObject::makeCube(20), tvmesh::Mat4::translation(row.at)),
                             dir.file("out.gcode"));
        o.sizeX = 100, o.sizeY = 80, o.sizeZ = 20;
        std::ofstream(o.outPath) << "a good print\n";
        if (row.fits) {
            EXPECT_NO_THROW(tvslicer::runSlice(o, defaults(), {[](double) {}, [](const char*) {}}));
            continue;
        }
        EXPECT_THROW(tvslicer::runSlice(o, defaults(), {[](double) {}, [](const char*) {}}), tvslicer::OutsideVolume);
        EXPECT_TRUE(testkit::readFile(o.outPath) == "a good print\n") << "the print file was written over";
    }
}

// The program tells the refusal apart from other failures by its exit code, with the reason on
// standard error, for the application's slicing-failure message.
TEST(SliceRun, ProgramExitsWithItsOwnCodeForAModelOutsideTheMachine) {
    testkit::TempDir dir;
    const std::string model = saveMesh(dir, "far.tvm", Simple3DObject::makeCube(20), tvmesh::Mat4::translation({1000, 0, 0}));
    std::ofstream(dir.file("p.cfg")) << "";
    const std::string command = std::string(TVSLICER_PATH) + " -G " + dir.file("out.gcode") + " --config " + dir.file("p.cfg") +
                                " --maxsize 300x250x205 --model 'file:" + model + "*extruder:0*type:model*format:tvm' >/dev/null 2>" +
                                dir.file("err.txt");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(4, WEXITSTATUS(status));
    EXPECT_EQ("tvslicer: the models do not fit in the machine: they reach X 990.0 to 1010.0, Y -10.0 to 10.0, Z up to "
              "20.0 mm; the machine holds X -150.0 to 150.0, Y -125.0 to 125.0, Z up to 205.0 mm\n",
              testkit::readFile(dir.file("err.txt")));
    EXPECT_FALSE(std::ifstream(dir.file("out.gcode")).good());
}

}  // namespace
