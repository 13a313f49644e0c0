// Travel round the program's own supports, as its support generator makes them for a shelf 40 mm
// wide that juts 10 mm out of a wall at 8 mm. A tree's branches, up to three dozen in a layer,
// each in its own region, must not each cost a retraction, nor a trip back across the shelf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SliceRun.h"
#include "mesh/MeshIo.h"
#include "support/SupportGenerator.h"
#include "testkit/TempDir.h"

namespace {

struct Travel {
    double mm = 0;
    int retractions = 0;
};

// The travel on the plate and the retractions of a print, from its moves.
Travel travelOf(const std::string& gcode) {
    Travel t;
    std::ifstream in(gcode);
    double x = 0, y = 0, e = 0;
    bool retracted = false;
    for (std::string line; std::getline(in, line);) {
        double nx, ny, z, f, ne;
        if (std::sscanf(line.c_str(), "G%*d X%lf Y%lf Z%lf F%lf E%lf", &nx, &ny, &z, &f, &ne) != 5) continue;
        if (ne < e - 1e-9 && !retracted) ++t.retractions, retracted = true;
        if (ne > e + 1e-9) retracted = false;
        else t.mm += std::hypot(nx - x, ny - y);
        x = nx, y = ny, e = ne;
    }
    return t;
}

// The program's automatic supports of the given type (0 tree, 1 line) under the solid, as one file.
std::string supportsOf(const testkit::TempDir& dir, const tvmesh::MeshPtr& solid, int32_t type) {
    SupportParams params;
    params.type = type;
    const std::vector<tvmesh::MeshInstance> shapes = support::automaticSupportShapes(solid, params);
    EXPECT_FALSE(shapes.empty()) << "no supports of type " << type;
    const std::string path = dir.file("supports-" + std::to_string(type) + ".tvm");
    EXPECT_EQ(0, tvmesh::saveMesh(path, shapes, true));
    return path;
}

Travel printed(const testkit::TempDir& dir, const std::string& solid, const std::string& supports,
               tvslicer::ModelRole role) {
    SliceParams p;
    defaultSliceParams(p);
    p.layerHeight = p.firstLayerHeight = 0.2f;
    tvslicer::Options o;
    o.outPath = dir.file("out.gcode");
    o.sizeX = o.sizeY = o.sizeZ = 200;
    o.models.push_back({solid, 0, tvslicer::ModelRole::Model, false});
    o.models.push_back({supports, 0, role, false});
    tvslicer::runSlice(o, p, {[](double) {}, [](const char*) {}});
    return travelOf(o.outPath);
}

TEST(SupportTravel, TreesUnderAShelfCostNoTripPerBranch) {
    testkit::TempDir dir;
    const std::string stl = dir.file("shelf.stl"), scad = dir.file("shelf.scad");
    std::ofstream(scad) << "translate([-20, -7, 0]) { cube([40, 4, 12]); translate([0, 4, 8]) cube([40, 10, 2]); }\n";
    ASSERT_EQ(0, std::system(("openscad -o " + stl + " " + scad + " > /dev/null 2>&1").c_str()));
    const tvmesh::MeshPtr shelf = tvmesh::loadMesh(stl);
    ASSERT_TRUE(shelf);
    const std::string solid = dir.file("shelf.tvm");
    ASSERT_EQ(0, tvmesh::saveMesh(solid, {{shelf, tvmesh::Mat4()}}, true));
    const Travel tree = printed(dir, solid, supportsOf(dir, shelf, 0), tvslicer::ModelRole::TreeSupport);
    const Travel line = printed(dir, solid, supportsOf(dir, shelf, 1), tvslicer::ModelRole::LineSupport);
    // 4.8 m when each layer went out along the branches and back to the wall's seam, 3.5 m when
    // the way out on one layer is the way back on the next; the margin is for other platforms'
    // rounding of the generator's shapes. The line support's retractions were 81, the trees' 659.
    EXPECT_LE(tree.mm, 4000) << "travel on the trees";
    EXPECT_LE(tree.retractions, 2 * line.retractions) << "retractions on the trees";
}

}  // namespace
