// The engine's slicing run in process: real meshes through cutting, planning and writing, with the
// output read back line by line as the dialect's reader would.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "LayerSlicer.h"
#include "SliceRun.h"
#include "mesh/Simple3DObject.h"
#include "mesh/TvmFile.h"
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
        if (e > lastE) {
            ++extrusions;
            EXPECT_LE(std::abs(x), 10.0) << line;
            EXPECT_LE(std::abs(y), 10.0) << line;
        }
        lastE = e;
    }
    // 0.3 then 0.2 mm layers up to 20 mm: 1 + 99 layers, the last ending at 20.1.
    EXPECT_EQ(100, layers);
    EXPECT_GT(extrusions, 1000);
    EXPECT_NE(std::string::npos, text.find(";perimeter_shells:2\n"));
    EXPECT_NE(std::string::npos, text.find("M104 S200 T0\n"));
    EXPECT_EQ(std::string::npos, text.find("T1"));
}

TEST(SliceRun, LayerTopsFollowFirstLayerAndGradualHeights) {
    Options o;
    o.gradualHeights = {{1.0, 0.1}, {0.5, 0.3}};
    const std::vector<double> tops = tvslicer::layerTops(defaults(), o, 1.35);
    const std::vector<double> expected = {0.3, 0.5, 0.8, 1.1, 1.2, 1.3, 1.4};
    ASSERT_EQ(expected.size(), tops.size());
    for (size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(expected[i], tops[i], 1e-5) << i;
}

}  // namespace
