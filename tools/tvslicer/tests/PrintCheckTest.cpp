// Whole prints from OpenSCAD solids, checked by an independent script written from the G-code
// dialect alone: extrusion only inside each layer's cross-section (OpenSCAD's own cuts), each tool
// on its own solids, supports inside the support solids, closed perimeters, temperatures first;
// and its measures of thin walls' volume, the supports' gap under the part and dabs at tips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <tuple>
#include <vector>

#include "SliceRun.h"
#include "engine/SliceParamFile.h"
#include "mesh/MeshIo.h"
#include "mesh/TvmFile.h"
#include "testkit/TempDir.h"

namespace {

const std::string kData = MONDREL_TEST_DATA "/slicing/";
const std::string kChecker = MONDREL_SOURCE_DIR "/tests/slicing/check_print.py";

// stl: a fixture's name in folder, or the path of an STL file.
std::string toTvm(const testkit::TempDir& dir, const std::string& stl, const std::string& folder = kData) {
    const bool given = stl.find('/') != std::string::npos;
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(given ? stl : folder + stl + ".stl");
    EXPECT_TRUE(mesh);
    const std::string path = given ? stl + ".tvm" : dir.file(stl + ".tvm");
    tvmesh::TvmFile file;
    EXPECT_EQ(0, file.save(path, {{mesh, tvmesh::Mat4()}}, nullptr, nullptr));
    return path;
}

// The layers of the fixtures' cuts: 0.3 mm, then 0.25 mm.
SliceParams fixtureParams() {
    SliceParams p;
    defaultSliceParams(p);
    p.firstLayerHeight = 0.3f;
    p.layerHeight = 0.25f;
    p.infill.density = 0.2f;
    p.lineSupport.outlinePath = true;
    return p;
}

// Writes NAME.stl and NAME-cuts.svg into dir from OpenSCAD source that defines the solid as module
// m() and its cross-section at height z as module s(z): the cuts at the middles of the fixture
// layers up to height, laid out as tests/data/slicing/make-fixtures.sh lays them. Cutting the solid
// itself takes OpenSCAD most of a minute for a round shape; its section drawn in 2D takes a moment.
bool makeSolid(const testkit::TempDir& dir, const std::string& name, const std::string& source, double height) {
    std::string zs = "0.15";
    for (double z = 0.3; z < height - 1e-9; z += 0.25) zs += "," + std::to_string(z + 0.125);
    const std::string scad = dir.file(name + ".scad"), cuts = dir.file(name + "-cuts.scad");
    std::ofstream(scad) << source << " m();\n";
    std::ofstream(cuts) << source << " zs = [" << zs << "]; for (k = [0:len(zs) - 1]) translate([k * 1000, 0]) s(zs[k]);\n";
    const auto openscad = [](const std::string& out, const std::string& in) {
        return std::system(("openscad -o " + out + " " + in + " >/dev/null 2>&1").c_str()) == 0;
    };
    return openscad(dir.file(name + ".stl"), scad) && openscad(dir.file(name + "-cuts.svg"), cuts);
}

int check(const std::string& print, const std::string& cutArgs) {
    const std::string command = "/usr/bin/python3 " + kChecker + " " + print + " " + cutArgs;
    return std::system(command.c_str());
}

// Slices the fixture solids, each given as (name, extruder, role), into dir/out.gcode; the solids
// come from the test data, or from dir when made there.
std::string slice(const testkit::TempDir& dir, const std::vector<std::tuple<std::string, int, tvslicer::ModelRole>>& solids,
                  const SliceParams& params = fixtureParams(), const std::string& folder = kData) {
    tvslicer::Options o;
    o.outPath = dir.file("out.gcode");
    o.sizeX = o.sizeY = o.sizeZ = 200;
    for (const auto& [name, extruder, role] : solids) o.models.push_back({toTvm(dir, name, folder), extruder, role, false});
    tvslicer::runSlice(o, params, {[](double) {}, [](const char*) {}});
    return o.outPath;
}

TEST(PrintCheck, CubeOnOneExtruder) {
    testkit::TempDir dir;
    const std::string print = slice(dir, {{"cube", 0, tvslicer::ModelRole::Model}});
    EXPECT_EQ(0, check(print, "--tool 0:" + kData + "cube-cuts.svg"));
}

// The values that reshape a print's paths or its text keep it inside its cuts: numbered lines,
// slowed turns, the start's extra flow, combined solid layers and the outer loops by the second tool.
TEST(PrintCheck, CubeWithPathSettings) {
    testkit::TempDir dir;
    SliceParams p = fixtureParams();
    p.lineNumber = true;
    p.vibrate.enable = true;
    p.extrusionOfs.enable = true;
    p.infill.solidCombineCnt = 2;
    p.liningShell.enable = true;
    const std::string print = slice(dir, {{"cube", 0, tvslicer::ModelRole::Model}}, p);
    EXPECT_EQ(0, check(print, "--tool 0:" + kData + "cube-cuts.svg --tool 1:" + kData + "cube-cuts.svg"));
}

const std::string kTScene = "--tool 0:" + kData + "t-shape-cuts.svg --tool 1:" + kData + "cylinder-cuts.svg --support " +
                            kData + "t-support-cuts.svg";

// The T's supports, as line or tree supports, keep the section's Z gap under the arms.
TEST(PrintCheck, TwoExtrudersWithSupports) {
    for (const tvslicer::ModelRole role : {tvslicer::ModelRole::LineSupport, tvslicer::ModelRole::TreeSupport}) {
        testkit::TempDir dir;
        const std::string print = slice(dir, {{"t-shape", 0, tvslicer::ModelRole::Model},
                                              {"cylinder", 1, tvslicer::ModelRole::Model},
                                              {"t-support", 1, role}});
        EXPECT_EQ(0, check(print, kTScene + " --support-gap 0.2")) << (role == tvslicer::ModelRole::LineSupport ? "line" : "tree");
    }
}

// Dense interface layers stay inside the support solids and keep the gap.
TEST(PrintCheck, SupportInterfaceLayers) {
    testkit::TempDir dir;
    SliceParams p = fixtureParams();
    p.lineSupport.separateInterface = true;
    const std::string print = slice(dir, {{"t-shape", 0, tvslicer::ModelRole::Model},
                                          {"cylinder", 1, tvslicer::ModelRole::Model},
                                          {"t-support", 1, tvslicer::ModelRole::LineSupport}},
                                    p);
    EXPECT_EQ(0, check(print, kTScene + " --support-gap 0.2"));
}

// The engine's own support under the T's arms, by the left tool: clear of both solids by deltaXY and
// of the arms by the Z gap. The checker must refuse it against a wider clearance.
TEST(PrintCheck, FullSupportUnderTheT) {
    testkit::TempDir dir;
    SliceParams p = fixtureParams();
    p.fullSupport.enable = true;
    p.fullSupport.extruderId = 1;
    p.fullSupport.deltaXY = 0.3f;
    const std::string print =
        slice(dir, {{"t-shape", 0, tvslicer::ModelRole::Model}, {"cylinder", 1, tvslicer::ModelRole::Model}}, p);
    const std::string scene = "--tool 0:" + kData + "t-shape-cuts.svg --tool 1:" + kData + "cylinder-cuts.svg";
    EXPECT_EQ(0, check(print, scene + " --support-clear 0.3 --support-gap 0.2"));
    EXPECT_NE(0, check(print, scene + " --support-clear 1 > /dev/null"));
}

// Without a Z gap the support's last layer lies right under the arms: the checker must see it.
TEST(PrintCheck, CheckerFindsSupportWithoutGap) {
    testkit::TempDir dir;
    SliceParams touching = fixtureParams();
    touching.lineSupport.deltaZ = 0;
    const std::string print = slice(dir, {{"t-shape", 0, tvslicer::ModelRole::Model},
                                          {"cylinder", 1, tvslicer::ModelRole::Model},
                                          {"t-support", 1, tvslicer::ModelRole::LineSupport}},
                                    touching);
    EXPECT_EQ(0, check(print, kTScene + " > /dev/null"));
    EXPECT_NE(0, check(print, kTScene + " --support-gap 0.2 > /dev/null"));
}

// A solid made by OpenSCAD at test time from its module m(): its STL and its cuts at the layer
// centres of fixtureParams, as make-fixtures.sh makes the committed ones but on a grid of ten
// columns 100 mm apart (kGrid), where OpenSCAD's six digits keep a hundredth of a millimetre.
const std::string kGrid = " --cut-step 100 --cut-columns 10";

struct ScadSolid {
    std::string stl, cuts;
};

ScadSolid scadSolid(const testkit::TempDir& dir, const std::string& name, double height, const std::string& module) {
    std::string centres = "0.15";
    for (double top = 0.3; top + 0.25 < height + 0.25 - 1e-9; top += 0.25) centres += "," + std::to_string(top + 0.125);
    const ScadSolid solid{dir.file(name + ".stl"), dir.file(name + "-cuts.svg")};
    const auto openscad = [&](const std::string& out, const std::string& source) {
        const std::string scad = dir.file(name + ".scad");
        std::ofstream(scad) << module << source << "\n";
        return std::system(("openscad -o " + out + " " + scad + " > /dev/null 2>&1").c_str());
    };
    EXPECT_EQ(0, openscad(solid.stl, " m();"));
    EXPECT_EQ(0, openscad(solid.cuts, " zs = [" + centres + "]; for (k = [0:len(zs) - 1]) "
                                      "translate([k % 10 * 100, floor(k / 10) * 100]) projection(cut = true) "
                                      "translate([0, 0, -zs[k]]) m();"));
    return solid;
}

// Tops and bottoms of every size get their skin, over air too, and bridges span their gap held
// at both ends, over air at the bridge speed: the checker measures the area needing skin that no
// bead covers (gaps between skin loops included) and the bridge lines' anchors.
TEST(PrintCheck, SkinOnSmallTopsAndOverAir) {
    const SliceParams p = fixtureParams();
    const double bridge = std::min<double>(p.infill.topMaxSpeed, p.baseSpeed * p.infill.solidSpeedRatio) * p.bridge.speedRatio;
    const std::string skin = kGrid + " --max-uncovered 1.5 --bridge-speed " + std::to_string(bridge);
    const struct {
        const char* name;
        double height;
        const char* module;
        std::string checks;
    } cases[] = {
        {"pinnacle", 10, "module m() { translate([-1.5, -1.5, 0]) cube([3, 3, 10]); }", skin},
        {"cone-tip", 10, "module m() { cylinder(h = 10, r1 = 2, r2 = 0.6, $fn = 48); }", skin},
        {"gentle-slope", 5, "module m() { cylinder(h = 5, r1 = 20, r2 = 5, $fn = 96); }", skin},
        {"wedge-near-plate", 5,
         "module m() { hull() { translate([-5, -5, 0]) cube([10, 10, 0.01]); translate([-15, -5, 1.2]) cube([30, 10, 0.01]); } "
         "translate([-15, -5, 1.2]) cube([30, 10, 3.8]); }",
         skin},
        // Arrows with barbs as sharp as 39 degrees: the loops reach into the barbs.
        {"relief-tips", 0.8,
         "module arrow(a) { h = 2.5 * tan(a / 2); polygon([[0, -0.6], [7, -0.6], [7, -0.6 - h], [9.5, 0], [7, 0.6 + h], "
         "[7, 0.6], [0, 0.6]]); } module m() { linear_extrude(0.8) for (k = [0:2]) translate([-5, -8 + 7 * k]) "
         "arrow([40, 60, 90][k]); }",
         skin},
        {"bridge-between-pillars", 23,
         "module m() { translate([-30, -5, 0]) cube([10, 10, 20]); translate([20, -5, 0]) cube([10, 10, 20]); "
         "translate([-30, -5, 20]) cube([60, 10, 3]); }",
         skin + " --min-anchored 90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        const ScadSolid solid = scadSolid(dir, c.name, c.height, c.module);
        const std::string print = slice(dir, {{solid.stl, 0, tvslicer::ModelRole::Model}}, p);
        EXPECT_EQ(0, check(print, "--tool 0:" + solid.cuts + c.checks));
    }
}

// Strokes two to three millimetres wide (raised lettering, the arrows of a recycling mark) have no
// room for infill between their loops: on their top and bottom layers, what the loops leave down the
// middle must still be filled, so that no more skin is bare than on wider tops and each such layer
// holds its own volume. The lettering is DejaVu Sans Bold (strokes about 0.22 of its height), which
// fontconfig, and so OpenSCAD, always has.
TEST(PrintCheck, NarrowStrokesFilledOnTopAndBottom) {
    ASSERT_EQ(0, std::system("fc-list | grep -q DejaVuSans-Bold.ttf")) << "OpenSCAD would fall back to another font";
    const auto lettering = [](double size) {
        return "module p() { text(\"aRe8\", size = " + std::to_string(size) +
               ", font = \"DejaVu Sans:style=Bold\"); } module m() { linear_extrude(2) p(); } module s(z) { p(); }";
    };
    // Three arrows round a triangle, each a band of the stroke's width with a head.
    const auto mark = [](double stroke) {
        return "t = " + std::to_string(stroke) +
               "; module arrow() { polygon([[-9, -t / 2], [6, -t / 2], [6, -t * 1.2], [6 + 1.8 * t, 0], [6, t * 1.2], "
               "[6, t / 2], [-9, t / 2]]); } module p() { for (k = [0:2]) rotate(120 * k) translate([0, -7]) arrow(); } "
               "module m() { linear_extrude(2) p(); } module s(z) { p(); }";
    };
    const std::string checks = " --max-uncovered 1.5 --solid-volume 0.95,1.05";
    const struct {
        const char* name;
        std::string source;
    } rows[] = {
        {"lettering 10 mm high", lettering(10)},
        {"lettering 13 mm high", lettering(13)},
        {"arrow mark of 2.7 mm strokes", mark(2.7)},
        {"arrow mark of 3 mm strokes", mark(3)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testkit::TempDir dir;
        ASSERT_TRUE(makeSolid(dir, "strokes", row.source, 2));
        const std::string print = slice(dir, {{"strokes", 0, tvslicer::ModelRole::Model}}, fixtureParams(), dir.file(""));
        EXPECT_EQ(0, check(print, "--tool 0:" + dir.file("strokes-cuts.svg") + checks));
    }
}

// Tops and bottoms of parts of middling width, from a few paths to a few dozen: the skin's loops
// from the edges and round holes leave middles of every width, too wide for one loop and too short
// for a band's; all of them must be filled, so that no more skin is bare than on wide tops, and
// the holes stay open. Each a flat shape extruded, its cut the shape itself.
TEST(PrintCheck, SolidSkinFilledAtAnyWidth) {
    const auto extruded = [](const std::string& shape, double height, double scale = 1) {
        return "module p() { scale(" + std::to_string(scale) + ") " + shape + " } module m() { linear_extrude(" +
               std::to_string(height) + ") p(); } module s(z) { p(); }";
    };
    const std::string plate =
        "difference() { square([20, 8], center = true); for (h = [[-6, 2], [0, 1.2], [6, 0.8]]) translate([h[0], 0]) "
        "circle(d = h[1], $fn = 48); }";
    const auto ring = [](double width) {
        return "difference() { circle(r = 10, $fn = 96); circle(r = " + std::to_string(10 - width) + ", $fn = 96); }";
    };
    // Three arrows round a triangle, shafts as wide as the stroke.
    const auto mark = [](double stroke) {
        return "let (t = " + std::to_string(stroke) +
               ") for (k = [0:2]) rotate(120 * k) translate([0, -2.4 * t]) polygon([[-3 * t, -t / 2], [2 * t, -t / 2], "
               "[2 * t, -t], [3.4 * t, 0], [2 * t, t], [2 * t, t / 2], [-3 * t, t / 2]]);";
    };
    const struct {
        const char* name;
        std::string source;
        double height;
    } rows[] = {
        {"plate with holes, 3 mm", extruded(plate, 3), 3},
        {"plate with holes, 1.5 mm", extruded(plate, 1.5), 1.5},
        {"plate with holes at three times the size", extruded(plate, 3, 3), 3},
        {"strip tapering from 1.5 to 6 mm", extruded("polygon([[0, -0.75], [30, -3], [30, 3], [0, 0.75]]);", 3), 3},
        {"ring 2.5 mm wide", extruded(ring(2.5), 3), 3},
        {"ring 3.2 mm wide", extruded(ring(3.2), 3), 3},
        {"ring 4 mm wide", extruded(ring(4), 3), 3},
        {"arrow mark of 4 mm shafts", extruded(mark(4), 0.8), 0.8},
        {"arrow mark of 6 mm shafts", extruded(mark(6), 1.3), 1.3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testkit::TempDir dir;
        ASSERT_TRUE(makeSolid(dir, "part", row.source, row.height));
        const std::string print = slice(dir, {{"part", 0, tvslicer::ModelRole::Model}}, fixtureParams(), dir.file(""));
        EXPECT_EQ(0, check(print, "--tool 0:" + dir.file("part-cuts.svg") + " --max-uncovered 1.5"));
    }
}

// The checker itself must refuse a print that leaves its solids: the cube's paths against the
// cylinder's cuts.
TEST(PrintCheck, CheckerRefusesPathsOutsideTheCuts) {
    testkit::TempDir dir;
    const std::string print = slice(dir, {{"cube", 0, tvslicer::ModelRole::Model}});
    EXPECT_NE(0, check(print, "--tool 0:" + kData + "cylinder-cuts.svg > /dev/null"));
}

// Shapes that the fixtures above do not have, each measured by the checker: a flared cup whose 1.2 mm
// wall is 1.36 mm across each layer, between three and four paths, straight walls from one to
// nearly four paths wide and a cone's tip, a round wall from four paths across to three, must
// extrude their walls' volume; a T whose supports reach a little past its arms (as a tree's tips
// do, or the full support's margin) must keep the Z gap under the arms;
// a relief 0.8 mm high with sharp arrow tips must lay no dab with a retraction of its own at the tips.
TEST(PrintCheck, MeasuresHoldOnNewShapes) {
    using tvslicer::ModelRole;
    // Each solid with its section at height z.
    const std::string cup =
        "t = 28; h = 12; r0 = 8; b = 1.2; d = b / cos(t); module m() { rotate_extrude($fn = 96) polygon([[0, 0], [r0, 0], "
        "[r0 + h * tan(t), h], [r0 + h * tan(t) - d, h], [r0 - d + b * tan(t), b], [0, b]]); } module s(z) { "
        "difference() { circle(r0 + z * tan(t), $fn = 96); if (z > b) circle(r0 - d + z * tan(t), $fn = 96); } }";
    const std::string fins =
        "ws = [0.4, 0.6, 0.9, 1.1, 1.3, 1.5]; module p() { for (k = [0:5]) translate([-12 + 4 * k, -7.5]) square([ws[k], 15]); } "
        "module m() { linear_extrude(3) p(); } module s(z) { p(); }";
    const std::string tee =
        "module m() { translate([-5, -5, 0]) cube([10, 10, 12]); translate([-15, -5, 12]) cube([30, 10, 4]); } "
        "module s(z) { if (z < 12) translate([-5, -5]) square(10); else translate([-15, -5]) square([30, 10]); }";
    const std::string props =
        "module p() { for (s = [-1, 1]) translate([s > 0 ? 5.5 : -15.15, -5.15]) square([9.65, 10.3]); } "
        "module m() { linear_extrude(12) p(); } module s(z) { p(); }";
    const std::string relief =
        "module arrow(a) { h = 2.5 * tan(a / 2); polygon([[0, -0.6], [7, -0.6], [7, -0.6 - h], [9.5, 0], [7, 0.6 + h], "
        "[7, 0.6], [0, 0.6]]); } module p() { for (k = [0:2]) translate([-5, -8 + 7 * k]) arrow([40, 60, 90][k]); } "
        "module m() { linear_extrude(0.8) p(); } module s(z) { p(); }";
    const std::string cone =
        "module m() { cylinder(h = 10, r1 = 2, r2 = 0.6, $fn = 48); } module s(z) { circle(r = 2 - 0.14 * z, $fn = 48); }";
    const auto fullSupport = [](SliceParams& p) {
        p.fullSupport.enable = true;
        p.fullSupport.margin = 0.15f;
    };
    const struct {
        const char* name;
        std::vector<std::tuple<std::string, std::string, double>> solids;  // name, OpenSCAD source, height
        ModelRole supportRole;  // of the second solid
        std::function<void(SliceParams&)> change;
        std::string checks;
    } rows[] = {
        {"thin-walled cup", {{"cup", cup, 12}}, ModelRole::Model, {}, "--wall-volume 0.95,1.05"},
        {"straight walls 1 to 3.75 paths wide", {{"fins", fins, 3}}, ModelRole::Model, {}, "--wall-volume 0.95,1.05"},
        {"cone tip", {{"cone", cone, 10}}, ModelRole::Model, {}, "--wall-volume 0.95,1.05"},
        {"T on line supports", {{"tee", tee, 16}, {"props", props, 12}}, ModelRole::LineSupport, {}, "--support-gap 0.2"},
        {"T on tree supports", {{"tee", tee, 16}, {"props", props, 12}}, ModelRole::TreeSupport, {}, "--support-gap 0.2"},
        {"T on full support", {{"tee", tee, 16}}, ModelRole::Model, fullSupport, "--support-clear 0.1 --support-gap 0.2"},
        {"relief with arrow tips", {{"relief", relief, 0.8}}, ModelRole::Model, {}, "--short-runs 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testkit::TempDir dir;
        std::vector<std::tuple<std::string, int, ModelRole>> solids;
        std::string cuts;
        for (const auto& [name, source, height] : row.solids) {
            ASSERT_TRUE(makeSolid(dir, name, source, height)) << name;
            const ModelRole role = solids.empty() ? ModelRole::Model : row.supportRole;
            solids.emplace_back(name, 0, role);
            cuts += (role == ModelRole::Model ? " --tool 0:" : " --support ") + dir.file(name + "-cuts.svg");
        }
        SliceParams p = fixtureParams();
        if (row.change) row.change(p);
        EXPECT_EQ(0, check(slice(dir, solids, p, dir.file("")), cuts + " " + row.checks));
    }
}

// The program's G-code of mesh, dir/NAME.gcode, with every layer solid, as lines, so that a layer's
// beads cover its section; and what the program says on standard error.
std::pair<std::string, std::string> printSolid(const testkit::TempDir& dir, const tvmesh::MeshPtr& mesh, const std::string& name) {
    SliceParams p = fixtureParams();
    p.infill.density = 1;
    p.infill.shape = 0;
    p.infill.sparseCombineCnt = 1;
    std::ofstream(dir.file("p.cfg")) << formatSliceParams(p);
    const std::string model = dir.file(name + ".tvm"), gcode = dir.file(name + ".gcode");
    EXPECT_EQ(0, tvmesh::TvmFile().save(model, {{mesh, tvmesh::Mat4()}}, nullptr, nullptr));
    EXPECT_EQ(0, std::system((std::string(TVSLICER_PATH) + " -G " + gcode + " --config " + dir.file("p.cfg") +
                              " --maxsize 200x200x200 --model 'file:" + model + "*extruder:0*type:model*format:tvm' > /dev/null 2> " +
                              dir.file(name + ".txt"))
                                 .c_str()));
    return {gcode, testkit::readFile(dir.file(name + ".txt"))};
}

// A mesh with holes, as a scan not closed or a repair declined leaves it: a slot down the base's
// wall, a strip of faces round the head, single faces of the bore, the shoulder and the head's top.
// Every layer prints what the closed solid's layer prints, to a few percent of its area, never
// the bore filled or a layer left out; the program says on standard error how many layers had
// open chains, and nothing of the closed solid.
TEST(PrintCheck, OpenMeshPrintsEveryLayer) {
    testkit::TempDir dir;
    // Cones and cylinders, whose sections OpenSCAD draws exactly in a moment.
    ASSERT_TRUE(makeSolid(dir, "figure",
                          "function r(z) = z < 6 ? 9 : z < 10 ? 15 - z : z < 15 ? 5 + 0.6 * (z - 10) : 23 - z; "
                          "module m() { difference() { union() { cylinder(r = 9, h = 6, $fn = 48); "
                          "translate([0, 0, 6]) cylinder(r1 = 9, r2 = 5, h = 4, $fn = 48); "
                          "translate([0, 0, 10]) cylinder(r1 = 5, r2 = 8, h = 5, $fn = 48); "
                          "translate([0, 0, 15]) cylinder(r1 = 8, r2 = 4, h = 4, $fn = 48); } "
                          "translate([0, 0, -1]) cylinder(r = 3, h = 21, $fn = 24); } } "
                          "module s(z) { difference() { circle(r = r(z), $fn = 48); circle(r = 3, $fn = 24); } }",
                          19));
    const tvmesh::MeshPtr closed = tvmesh::loadMesh(dir.file("figure.stl"));
    ASSERT_TRUE(closed);
    // By a face's middle: radius from the axis, angle in degrees, height.
    struct Hole {
        const char* what;
        double r0, r1, a0, a1, z0, z1;
        bool all;  // every face there, or the first one only
    };
    const std::vector<Hole> holes = {
        {"slot in the base's wall", 8.5, 9.1, 80, 90, 0, 6, true},
        {"strip round the head", 4, 9, -15, 15, 10, 15, true},
        {"face of the bore", 0, 3.1, -100, -80, 0, 19, false},
        {"face on the shoulder", 4, 9, -150, -120, 6, 10, false},
        {"face on the head's top", 4, 9, 130, 180, 15, 19, false},
    };
    // The closed mesh without the faces that holes name, by their middle.
    const auto withHoles = [&](const std::vector<Hole>& taking) {
        auto holed = std::make_shared<tvmesh::Mesh>();
        holed->vertices = closed->vertices;
        std::vector<int> taken(taking.size(), 0);
        for (size_t f = 0; f + 2 < closed->indices.size(); f += 3) {
            tvmesh::Vec3 mid{0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const tvmesh::Vec3& v = closed->vertices[closed->indices[f + k]];
                mid = {mid.x + v.x / 3, mid.y + v.y / 3, mid.z + v.z / 3};
            }
            const double r = std::hypot(mid.x, mid.y), a = std::atan2(mid.y, mid.x) * 180 / M_PI;
            bool keep = true;
            for (size_t h = 0; h < taking.size() && keep; ++h) {
                const Hole& c = taking[h];
                if (r > c.r0 && r < c.r1 && a > c.a0 && a < c.a1 && mid.z > c.z0 && mid.z < c.z1 && (c.all || !taken[h]))
                    keep = false, ++taken[h];
            }
            if (keep) holed->indices.insert(holed->indices.end(), closed->indices.begin() + f, closed->indices.begin() + f + 3);
        }
        for (size_t h = 0; h < taking.size(); ++h) EXPECT_GT(taken[h], 0) << taking[h].what;
        return holed;
    };
    const auto [reference, quiet] = printSolid(dir, closed, "closed");
    EXPECT_EQ("", quiet);
    const auto [gcode, said] = printSolid(dir, withHoles(holes), "holed");
    EXPECT_TRUE(std::regex_match(said, std::regex(R"(tvslicer: \d+ of \d+ layers had open chains .*\n)"))) << said;
    EXPECT_EQ(0, check(gcode, "--tool 0:" + dir.file("figure-cuts.svg") + " --layer-area " + reference + ",3"));
    // The shoulder's wall gone but for a sixth of the way round: its arc closes across its ends,
    // away from the bore, whose ring no outline encloses there; the bore stays air.
    const std::string bare =
        printSolid(dir, withHoles({{"shoulder's wall but an arc", 4, 10, -180, -30, 6, 10, true}, {"and its other side", 4, 10, 30, 180, 6, 10, true}}),
                   "bare")
            .first;
    EXPECT_EQ(0, check(bare, "--tool 0:" + dir.file("figure-cuts.svg")));
}

// A box (clear of the prime line) whose front and back walls are gone below 1 mm: there each layer's cut is two lone pieces,
// the side walls, each end as near to its own start as to the other wall's. Together they enclose
// the section, so the print starts on the first layer, as the closed box's does, and prints nothing
// outside it.
TEST(PrintCheck, OpenSectionOfLonePiecesPrintsFromTheFirstLayer) {
    testkit::TempDir dir;
    // Corners k = 0..3 counter-clockwise at heights 0, 1 and 6; each side a quad per band.
    ASSERT_TRUE(makeSolid(dir, "box",
                          "c = [[-5, 5], [5, 5], [5, 15], [-5, 15]]; zs = [0, 1, 6]; "
                          "module m() { polyhedron([for (z = zs) for (p = c) [p[0], p[1], z]], "
                          "concat([[0, 1, 2, 3], [11, 10, 9, 8]], [for (l = [0:1]) for (i = [0:3]) "
                          "[4 * l + i, 4 * l + 4 + i, 4 * l + 4 + (i + 1) % 4, 4 * l + (i + 1) % 4]])); } "
                          "module s(z) { translate([-5, 5]) square(10); }",
                          6));
    const tvmesh::MeshPtr closed = tvmesh::loadMesh(dir.file("box.stl"));
    ASSERT_TRUE(closed);
    auto open = std::make_shared<tvmesh::Mesh>(*closed);
    open->indices.clear();
    for (size_t f = 0; f + 2 < closed->indices.size(); f += 3) {
        double y = 0, z = 0;
        for (int k = 0; k < 3; ++k) {
            y += closed->vertices[closed->indices[f + k]].y / 3;
            z += closed->vertices[closed->indices[f + k]].z / 3;
        }
        if (!(z < 1 && std::abs(std::abs(y - 10) - 5) < 1e-3))
            open->indices.insert(open->indices.end(), closed->indices.begin() + long(f), closed->indices.begin() + long(f) + 3);
    }
    ASSERT_EQ(closed->indices.size() - 4 * 3, open->indices.size()) << "two faces of each wall's lowest band";
    const std::string reference = printSolid(dir, closed, "closed").first, gcode = printSolid(dir, open, "open").first;
    // The first layer's first extrusion, past the prime line, lies on the first layer.
    const std::string text = testkit::readFile(gcode);
    std::smatch first;
    ASSERT_TRUE(std::regex_search(text, first, std::regex(R"(;layer:[\d.]+\n(?:G0 [^\n]*\n)*G1 X[-\d.]+ Y[-\d.]+ Z([\d.]+))")));
    EXPECT_NEAR(fixtureParams().firstLayerHeight, std::stod(first[1]), 1e-4);
    EXPECT_EQ(0, check(gcode, "--tool 0:" + dir.file("box-cuts.svg") + " --layer-area " + reference + ",3"));
}

// The layers a print extrudes on, by their tops, and all the filament it lays.
struct Extrusion {
    std::vector<double> tops;
    double filament = 0;
};

Extrusion extrusionOf(const std::string& gcode) {
    Extrusion out;
    std::istringstream in(testkit::readFile(gcode));
    double top = 0, e = 0;
    bool layer = false, counted = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(";layer:", 0) == 0) {
            top += std::stod(line.substr(7));
            layer = true, counted = false;
            continue;
        }
        double x, y, z, f, next;
        if (std::sscanf(line.c_str(), "G%*d X%lf Y%lf Z%lf F%lf E%lf", &x, &y, &z, &f, &next) != 5) continue;
        if (next > e && layer) {
            out.filament += next - e;
            if (!counted) out.tops.push_back(top), counted = true;
        }
        e = next;
    }
    return out;
}

// CAD exports often hold facets wound against their neighbours. However a mesh's facets are wound,
// it prints as the consistently wound mesh does: the same layers, the outline on the section, the
// filament within 2 %; standard error says how many facets were turned. A cavity's shell, wound
// inward, stays a cavity when some of its facets are turned. A mesh wound inside out throughout is
// consistent: it prints as it is, and nothing is said.
TEST(PrintCheck, FacetsWoundEitherWayPrintAsTheConsistentMesh) {
    testkit::TempDir dir;
    // Which facets a row reverses, by their index and their middle's x.
    using Pick = std::function<bool(size_t face, double middleX)>;
    const auto every = [](size_t n) -> Pick { return [n](size_t face, double) { return face % n == 0; }; };
    const std::string block =
        "difference() { translate([-20, -15, 0]) cube([40, 30, 15]); translate([0, 0, -1]) cylinder(d = 8, h = 17, $fn = 48); }";
    const struct {
        const char* name;
        std::string source;
        Pick reversed;
        bool told;  // whether standard error names the reversed facets
    } rows[] = {
        {"sphere, every second facet", "translate([0, 0, 20]) sphere(r = 20, $fn = 80);", every(2), true},
        {"bored block, every third facet", block, every(3), true},
        {"bored block inside out", block, every(1), false},
        {"hollow cube, one wall of its cavity", "translate([0, 0, 10]) difference() { cube(20, center = true); cube(10, center = true); }",
         [](size_t, double x) { return std::abs(x - 5) < 0.1; }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string scad = dir.file("solid.scad"), stl = dir.file("solid.stl");
        std::ofstream(scad) << row.source << "\n";
        ASSERT_EQ(0, std::system(("openscad --export-format binstl -o " + stl + " " + scad + " > /dev/null 2>&1").c_str()));
        const tvmesh::MeshPtr consistent = tvmesh::loadMesh(stl);
        ASSERT_TRUE(consistent);
        auto rewound = std::make_shared<tvmesh::Mesh>(*consistent);
        size_t reversed = 0;
        for (size_t f = 0; f < rewound->triangleCount(); ++f) {
            uint32_t* corners = &rewound->indices[3 * f];
            const double x = (double(rewound->vertices[corners[0]].x) + rewound->vertices[corners[1]].x + rewound->vertices[corners[2]].x) / 3;
            if (row.reversed(f, x)) std::swap(corners[1], corners[2]), ++reversed;
        }
        ASSERT_GT(reversed, 0u);
        const auto [reference, quiet] = printSolid(dir, consistent, "consistent");
        EXPECT_EQ("", quiet);
        const auto [gcode, said] = printSolid(dir, rewound, "rewound");
        EXPECT_EQ(row.told ? "tvslicer: " + std::to_string(reversed) + " of " + std::to_string(consistent->triangleCount()) +
                                 " facets were wound against their neighbours, turned to match them\n"
                           : std::string(),
                  said);
        const Extrusion ours = extrusionOf(gcode), theirs = extrusionOf(reference);
        EXPECT_EQ(theirs.tops.size(), ours.tops.size());
        EXPECT_TRUE(std::equal(ours.tops.begin(), ours.tops.end(), theirs.tops.begin(), theirs.tops.end(),
                               [](double a, double b) { return std::abs(a - b) < 1e-4; }))
            << "extruding layers differ";
        EXPECT_NEAR(theirs.filament, ours.filament, 0.02 * theirs.filament);
        EXPECT_EQ(0, check(gcode, "--outline " + stl + " --outline-reference " + reference + " --max-outline 0.05"));
    }
}

// However short a mesh's edges, each layer's outline keeps to its section: the checker cuts the mesh
// itself at each layer's middle and measures how far the outer beads' edge lies off that cut, on
// every layer from the plate to the top. Allowed: the outline tolerance (a quarter of precision)
// and a little for the paths' rounding.
TEST(PrintCheck, OutlineKeepsToTheSectionOfFineMeshes) {
    const SliceParams p = fixtureParams();
    const std::string allowed = std::to_string(p.precision / 4 + 0.015);
    const struct {
        const char* name;
        const char* source;
    } rows[] = {
        {"sphere $fn=100", "translate([0, 0, 20]) sphere(r = 20, $fn = 100);"},
        {"sphere $fn=300", "translate([0, 0, 20]) sphere(r = 20, $fn = 300);"},
        {"sphere $fn=600", "translate([0, 0, 20]) sphere(r = 20, $fn = 600);"},
        {"cylinder $fn=100", "cylinder(r = 6, h = 3, $fn = 100);"},
        {"cylinder $fn=300", "cylinder(r = 6, h = 3, $fn = 300);"},
        {"cylinder $fn=600", "cylinder(r = 6, h = 3, $fn = 600);"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testkit::TempDir dir;
        const std::string scad = dir.file("solid.scad"), stl = dir.file("solid.stl");
        std::ofstream(scad) << row.source << "\n";
        ASSERT_EQ(0, std::system(("openscad --export-format binstl -o " + stl + " " + scad + " > /dev/null 2>&1").c_str()));
        const std::string print = slice(dir, {{stl, 0, tvslicer::ModelRole::Model}}, p);
        EXPECT_EQ(0, check(print, "--outline " + stl + " --max-outline " + allowed));
    }
}

}  // namespace
