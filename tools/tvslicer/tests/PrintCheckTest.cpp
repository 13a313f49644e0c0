// Whole prints from OpenSCAD solids, checked by an independent script written from the G-code
// dialect alone: extrusion only inside each layer's cross-section (OpenSCAD's own cuts), each tool
// on its own solids, supports inside the support solids, closed perimeters, temperatures first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

#include "SliceRun.h"
#include "mesh/MeshIo.h"
#include "mesh/TvmFile.h"
#include "testkit/TempDir.h"

namespace {

const std::string kData = MONDREL_TEST_DATA "/slicing/";
const std::string kChecker = MONDREL_SOURCE_DIR "/tests/slicing/check_print.py";

std::string toTvm(const testkit::TempDir& dir, const std::string& stl) {
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(kData + stl + ".stl");
    EXPECT_TRUE(mesh);
    const std::string path = dir.file(stl + ".tvm");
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

int check(const std::string& print, const std::string& cutArgs) {
    const std::string command = "/usr/bin/python3 " + kChecker + " " + print + " " + cutArgs;
    return std::system(command.c_str());
}

// Slices the fixture solids, each given as (name, extruder, role), into dir/out.gcode.
std::string slice(const testkit::TempDir& dir, const std::vector<std::tuple<std::string, int, tvslicer::ModelRole>>& solids,
                  const SliceParams& params = fixtureParams()) {
    tvslicer::Options o;
    o.outPath = dir.file("out.gcode");
    o.sizeX = o.sizeY = o.sizeZ = 200;
    for (const auto& [name, extruder, role] : solids) o.models.push_back({toTvm(dir, name), extruder, role, false});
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

// The checker itself must refuse a print that leaves its solids: the cube's paths against the
// cylinder's cuts.
TEST(PrintCheck, CheckerRefusesPathsOutsideTheCuts) {
    testkit::TempDir dir;
    const std::string print = slice(dir, {{"cube", 0, tvslicer::ModelRole::Model}});
    EXPECT_NE(0, check(print, "--tool 0:" + kData + "cylinder-cuts.svg > /dev/null"));
}

}  // namespace
