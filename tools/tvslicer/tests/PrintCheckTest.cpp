// Whole prints from OpenSCAD solids, checked by an independent script written from the G-code
// dialect alone: extrusion only inside each layer's cross-section (OpenSCAD's own cuts), each tool
// on its own solids, supports inside the support solids, closed perimeters, temperatures first.
#include <gtest/gtest.h>

#include <cstdlib>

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

void slice(tvslicer::Options& o) {
    tvslicer::runSlice(o, fixtureParams(), {[](double) {}, [](const char*) {}});
}

TEST(PrintCheck, CubeOnOneExtruder) {
    testkit::TempDir dir;
    tvslicer::Options o;
    o.outPath = dir.file("cube.gcode");
    o.sizeX = o.sizeY = o.sizeZ = 200;
    o.models.push_back({toTvm(dir, "cube"), 0, tvslicer::ModelRole::Model, false});
    slice(o);
    EXPECT_EQ(0, check(o.outPath, "--tool 0:" + kData + "cube-cuts.svg"));
}

TEST(PrintCheck, TwoExtrudersWithSupports) {
    testkit::TempDir dir;
    tvslicer::Options o;
    o.outPath = dir.file("dual.gcode");
    o.sizeX = o.sizeY = o.sizeZ = 200;
    o.models.push_back({toTvm(dir, "t-shape"), 0, tvslicer::ModelRole::Model, false});
    o.models.push_back({toTvm(dir, "cylinder"), 1, tvslicer::ModelRole::Model, false});
    o.models.push_back({toTvm(dir, "t-support"), 1, tvslicer::ModelRole::LineSupport, false});
    slice(o);
    EXPECT_EQ(0, check(o.outPath, "--tool 0:" + kData + "t-shape-cuts.svg --tool 1:" + kData +
                                      "cylinder-cuts.svg --support " + kData + "t-support-cuts.svg"));
}

// The checker itself must refuse a print that leaves its solids: the cube's paths against the
// cylinder's cuts.
TEST(PrintCheck, CheckerRefusesPathsOutsideTheCuts) {
    testkit::TempDir dir;
    tvslicer::Options o;
    o.outPath = dir.file("cube.gcode");
    o.models.push_back({toTvm(dir, "cube"), 0, tvslicer::ModelRole::Model, false});
    slice(o);
    EXPECT_NE(0, check(o.outPath, "--tool 0:" + kData + "cylinder-cuts.svg > /dev/null"));
}

}  // namespace
