// Repair and relief through the model manager: open meshes made by other programs are loaded,
// repaired, put back and pass the manager's own mesh check; a picture becomes a mesh model; both
// export as STL files that admesh finds closed.
#include <gtest/gtest.h>

#include <cstdio>

#include "ReliefTestUtil.h"
#include "graph/MeshModel.h"
#include "graph/io/ModelManagerImpl.h"
#include "mesh/MeshIo.h"
#include "mesh/tests/MeshChecks.h"
#include "testkit/GlTestContext.h"
#include "testkit/TempDir.h"

namespace {

using graph::MeshModel;
using graph::ModelManagerImpl;
using tvmesh::Vec3;

using relief_test::quietly;

// An OpenSCAD solid with the triangles near a few points cut away, written as a binary STL.
std::string openSolid(const testkit::TempDir& dir, const std::string& fixture, const std::vector<Vec3>& cuts,
                      float radius) {
    tvmesh::MeshPtr m;
    quietly([&] { m = tvmesh::loadMesh(testkit::dataFile(fixture)); });
    std::vector<uint32_t> kept;
    for (size_t t = 0; t < m->triangleCount(); ++t) {
        bool cut = false;
        // Only the first corner of a triangle is measured, so a triangle that reaches into the
        // radius with another corner stays.
        for (const Vec3& c : cuts) cut = cut || (m->vertices[m->indices[3 * t]] - c).length() < radius;
        if (!cut) kept.insert(kept.end(), m->indices.begin() + 3 * t, m->indices.begin() + 3 * t + 3);
    }
    m->indices = kept;
    // Face normals go one per triangle, so they are rebuilt after the index list has shrunk.
    m->computeFaceNormals();
    // Keeps the part after the last slash, so "mesh/openscad-ring.stl" becomes "openscad-ring.stl"
    // in the temporary directory, and solids from different fixtures do not overwrite each other.
    const std::string path = dir.file(fixture.substr(fixture.rfind('/') + 1));
    quietly([&] { tvmesh::saveMesh(path, {{m, tvmesh::Mat4()}}, true); });
    return path;
}

void expectAdmeshClosed(const std::string& path) {
    const std::string report = mesh_checks::admeshReport(path);
    // The skip leaves only this helper. The calling test runs on, and a failure found there still
    // counts as a failure.
    if (report.empty()) GTEST_SKIP() << "admesh is not installed";
    EXPECT_EQ(mesh_checks::admeshValue(report, "Backwards edges"), 0) << report;
    EXPECT_EQ(mesh_checks::admeshValue(report, "Total disconnected facets"), 0) << report;
}

class ManagerRepair : public testing::Test {
protected:
    // Loading and repairing build display lists, which need a current OpenGL context. The fatal
    // assertion keeps the test body from running without one.
    void SetUp() override { ASSERT_TRUE(testkit::GlTestContext::get().makeCurrent()); }
    ModelManagerImpl manager_;
    testkit::TempDir dir_;
};

TEST_F(ManagerRepair, OpenMeshesFromOtherProgramsPassTheMeshCheckAfterRepair) {
    const std::vector<std::string> paths = {
        "/usr/share/assimp/models/STL/sphereWithHole.stl",
        openSolid(dir_, "mesh/openscad-sphere.stl", {{5, 0, 0}, {0, -5, 0}, {0, 0, 5}}, 1.5f),
        openSolid(dir_, "mesh/openscad-ring.stl", {{10, 0, 4}, {-6, 0, 0}}, 2.0f)};
    graph::ModelPtrs models;
    for (const std::string& path : paths) {
        bool meshError = false;
        // Each load appends to the same list. A fatal assertion inside the lambda leaves only the
        // lambda, so the size check after the loop is what stops the test when a load fails.
        quietly([&] { ASSERT_EQ(manager_.loadModels(models, meshError, QString::fromStdString(path), nullptr, nullptr), 0); });
        EXPECT_TRUE(meshError) << path;
    }
    // One model per file, in load order, is what lets models[i] be paired with paths[i] below.
    ASSERT_EQ(models.size(), paths.size());
    int status = -1;
    // The repair keeps its results in the manager, and the models take on the new geometry only in
    // applyRepair, so the two calls must come in this order.
    quietly([&] { status = manager_.repairModels(models, nullptr, nullptr); });
    ASSERT_EQ(status, 0);
    quietly([&] { EXPECT_TRUE(manager_.applyRepair(models)); });
    for (size_t i = 0; i < models.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        auto& m = static_cast<MeshModel&>(*models[i]);
        EXPECT_EQ(m.meshCheckState(), MeshModel::MESH_SOUND);  // lib3mf's verdict on the new geometry
        EXPECT_FALSE(manager_.hasMeshError(models[i]));
        // Non-empty lists show that the render data was built again for the repaired mesh.
        EXPECT_FALSE(m.renderMesh().mesh()->displayLists.empty());
        const std::string out = dir_.file("repaired.stl");
        quietly([&] { ASSERT_EQ(manager_.saveModels(QString::fromStdString(out), {models[i]}, false, true, nullptr, nullptr), 0); });
        expectAdmeshClosed(out);
    }
}

// The repair first drops every connected group of fewer than ten faces as loose debris, so a tiny
// open shell cannot be closed: its model keeps its geometry and its error. The same kind of hole (one
// missing triangle) in a larger mesh is closed.
TEST_F(ManagerRepair, ShellOfFewerThanTenFacesIsDroppedNotClosed) {
    graph::ModelPtrs models;
    bool meshError = false;
    quietly([&] {
        ASSERT_EQ(manager_.loadModels(models, meshError, QString::fromStdString(testkit::dataFile("io/open-and-closed.3mf")),
                                      nullptr, nullptr), 0);
    });
    ASSERT_EQ(models.size(), 2u);
    tvmesh::MeshPtr open;
    quietly([&] { open = tvmesh::loadMesh(testkit::dataFile("mesh/openscad-cube.stl")); });
    // Three indices are one triangle, so the cube goes from 12 triangles to 11. That is still at
    // least ten, so the group survives the debris step and its hole can be closed.
    open->indices.erase(open->indices.begin(), open->indices.begin() + 3);
    const std::string cube = dir_.file("open-cube.stl");
    quietly([&] { tvmesh::saveMesh(cube, {{open, tvmesh::Mat4()}}, true); });
    quietly([&] { ASSERT_EQ(manager_.loadModels(models, meshError, QString::fromStdString(cube), nullptr, nullptr), 0); });
    // The cube comes after the two models of the 3MF file, at index 2.
    ASSERT_EQ(models.size(), 3u);
    graph::ModelPtrs broken;
    // Only models with an error go to the repair. The closed tetrahedron has four faces and would
    // itself fall under the limit of ten.
    for (const graph::ModelPtr& m : models)
        if (manager_.hasMeshError(m)) broken.push_back(m);
    ASSERT_EQ(broken.size(), 2u);
    ASSERT_EQ(broken[0], models[1]);
    // Both steps report success although the open shell cannot be closed, so the return values do
    // not tell which models are sound; the error state of each model does.
    quietly([&] { ASSERT_EQ(manager_.repairModels(broken, nullptr, nullptr), 0); });
    quietly([&] { EXPECT_TRUE(manager_.applyRepair(broken)); });

    struct Row {
        const char* name;
        size_t model, triangles;
        bool error;
    };
    // The open tetrahedron still has its 3 triangles and its error, while the cube is back from 11
    // to 12.
    const Row rows[] = {
        {"closed tetrahedron, not repaired", 0, 4, false},
        {"open tetrahedron of three faces", 1, 3, true},
        {"cube with one triangle missing", 2, 12, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(manager_.hasMeshError(models[r.model]), r.error);
        EXPECT_EQ(static_cast<MeshModel&>(*models[r.model]).renderMesh().mesh()->triangleCount(), r.triangles);
    }
}

TEST_F(ManagerRepair, ReliefBecomesANamedLoadThatExportsAsStl) {
    for (ReliefShape shape : {ReliefShape::Plane, ReliefShape::Sphere}) {
        graph::ModelPtr model;
        // Starts as true so that the load has to clear it.
        bool meshError = true;
        int status = -1;
        quietly([&] {
            status = manager_.loadRelief(model, meshError, relief_test::fixture("gradient.png"), "gradient.png",
                                         relief_test::params(shape), nullptr, nullptr);
        });
        ASSERT_EQ(status, 0);
        EXPECT_FALSE(meshError);
        // The picture's name is kept by the manager as the last file name, while the model's own
        // name stays empty.
        EXPECT_EQ(manager_.lastFileName(), "gradient.png");
        EXPECT_EQ(model->name(), "");
        const std::string out = dir_.file("relief.stl");
        quietly([&] { ASSERT_EQ(manager_.saveModels(QString::fromStdString(out), {model}, false, true, nullptr, nullptr), 0); });
        expectAdmeshClosed(out);
    }
    graph::ModelPtr none;
    bool meshError = true;
    const std::string log = quietly([&] {
        // A null image makes the load fail with status 1. The output caught by quietly must be
        // exactly the one failure message.
        EXPECT_EQ(manager_.loadRelief(none, meshError, QImage(), "none", relief_test::params(ReliefShape::Plane),
                                      nullptr, nullptr), 1);
    });
    EXPECT_EQ(log, "Fail To Make Relief From Image!\n");
    // Even a failed load clears the error flag, which tells of a bad mesh and not of a failed
    // call.
    EXPECT_FALSE(meshError);
    EXPECT_FALSE(none);
    // The failed load was named "none", yet the name of the last successful one remains.
    EXPECT_EQ(manager_.lastFileName(), "gradient.png");
}

}  // namespace
