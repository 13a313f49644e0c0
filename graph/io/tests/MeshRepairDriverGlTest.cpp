// The repair driver on mesh models: meshes from other programs repaired in the background step,
// put back, re-tested and redrawn in the GUI step. Mesh models build display lists, so these tests
// run with an OpenGL context.
#include <gtest/gtest.h>

#include <cstdio>

#include "ReliefTestUtil.h"
#include "graph/MeshModel.h"
#include "graph/SlcModel.h"
#include "graph/tests/InertModel.h"
#include "graph/io/MeshRepairDriver.h"
#include "mesh/MeshIo.h"
#include "mesh/tests/MeshChecks.h"
#include "testkit/GlTestContext.h"
#include "testkit/TempDir.h"

namespace {

using graph::MeshModel;
using tvmesh::Vec3;

const char* const kSphereWithHole = "/usr/share/assimp/models/STL/sphereWithHole.stl";

using relief_test::quietly;

// Every edge used once in each direction: the verdict the model manager's mesh test gives.
bool hasErrorsIn(const tvmesh::Mesh& m) {
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t < m.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) ++edges[{m.indices[3 * t + k], m.indices[3 * t + (k + 1) % 3]}];
    for (const auto& [e, n] : edges)
        if (n != 1 || !edges.count({e.second, e.first})) return true;
    return false;
}
bool hasErrors(const tvmesh::MeshPtr& m) { return hasErrorsIn(*m); }

tvmesh::MeshPtr load(const std::string& path) {
    tvmesh::MeshPtr m;
    quietly([&] { m = tvmesh::loadMesh(path); });
    return m;
}

// The mesh without the triangles whose first corner lies within `radius` of `centre`.
tvmesh::MeshPtr cutAway(tvmesh::MeshPtr m, Vec3 centre, float radius) {
    std::vector<uint32_t> kept;
    std::vector<Vec3> normals;
    for (size_t t = 0; t < m->triangleCount(); ++t) {
        if ((m->vertices[m->indices[3 * t]] - centre).length() < radius) continue;
        kept.insert(kept.end(), m->indices.begin() + 3 * t, m->indices.begin() + 3 * t + 3);
        normals.push_back(m->normals[t]);
    }
    m->indices = kept;
    m->normals = normals;
    return m;
}

std::shared_ptr<MeshModel> model(tvmesh::MeshPtr mesh) {
    auto m = std::make_shared<MeshModel>(std::move(mesh));
    m->setMeshCheckState(hasErrors(m->renderMesh().mesh()) ? MeshModel::MESH_HAS_ERRORS : MeshModel::MESH_SOUND);
    return m;
}

// A slice-contour model: nothing for the repair.
class ContourModel : public graph_test::Inert<graph::SlcModel> {
public:
    Vec3 center() const override { return {}; }
};

std::vector<unsigned> g_progress;
void record(unsigned percent, void* user) {
    EXPECT_EQ(user, &g_progress);
    g_progress.push_back(percent);
}

class RepairDriver : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::GlTestContext::get().makeCurrent());
        g_progress.clear();
    }

    int repair(const graph::ModelPtrs& models) {
        int result = -1;
        log_ = quietly([&] { result = graph::repairMeshModels(repaired_, models, record, &g_progress); });
        return result;
    }

    graph::RepairedMeshes repaired_;
    std::string log_;
};

TEST_F(RepairDriver, OpenMeshesFromOtherProgramsComeBackClosed) {
    const tvmesh::MeshPtr holed = load(kSphereWithHole);
    const tvmesh::MeshPtr sphere = load(testkit::dataFile("mesh/openscad-sphere.stl"));
    ASSERT_TRUE(holed && sphere);
    const auto a = model(holed);
    const auto b = model(cutAway(sphere, {5, 0, 0}, 1.5f));
    ASSERT_EQ(a->meshCheckState(), MeshModel::MESH_HAS_ERRORS);
    ASSERT_EQ(b->meshCheckState(), MeshModel::MESH_HAS_ERRORS);
    const size_t oldTriangles = b->renderMesh().mesh()->triangleCount();

    ASSERT_EQ(repair({a, b}), 0);
    EXPECT_EQ(log_.rfind("Repair Mesh\n", 0), 0u);
    EXPECT_NE(log_.find("End repair Mesh\n"), std::string::npos);
    // Progress restarts for every model.
    EXPECT_EQ(g_progress, (std::vector<unsigned>{10, 20, 30, 40, 50, 60, 100, 10, 20, 30, 40, 50, 60, 100}));
    EXPECT_EQ(repaired_.size(), 2u);
    EXPECT_EQ(b->renderMesh().mesh()->triangleCount(), oldTriangles);  // the scene is not touched yet

    graph::applyRepairedMeshes(repaired_, {a, b}, hasErrors);
    EXPECT_TRUE(repaired_.empty());
    testkit::TempDir dir;
    for (const auto& m : {a, b}) {
        const tvmesh::MeshPtr& mesh = m->renderMesh().mesh();
        EXPECT_EQ(m->meshCheckState(), MeshModel::MESH_SOUND);
        EXPECT_GT(mesh_checks::signedVolume(*mesh), 0.0);
        EXPECT_EQ(mesh->normals.size(), mesh->triangleCount());
        EXPECT_FALSE(mesh->displayLists.empty());  // render data rebuilt
        const std::string path = dir.file("repaired.stl");
        quietly([&] { ASSERT_EQ(tvmesh::saveMesh(path, {{mesh, tvmesh::Mat4()}}, true), 0); });
        const std::string report = mesh_checks::admeshReport(path);
        if (report.empty()) GTEST_SKIP() << "admesh is not installed";
        EXPECT_EQ(mesh_checks::admeshValue(report, "Backwards edges"), 0) << report;
        EXPECT_EQ(mesh_checks::admeshValue(report, "Total disconnected facets"), 0) << report;
    }
    EXPECT_GT(b->renderMesh().mesh()->triangleCount(), oldTriangles);
}

TEST_F(RepairDriver, OnlyMeshModelsOfAMixedListAreRepaired) {
    const auto mesh = model(cutAway(load(testkit::dataFile("mesh/openscad-cube.stl")), {0, 0, 0}, 0.1f));
    const auto slc = std::make_shared<ContourModel>();
    EXPECT_EQ(repair({slc, nullptr, mesh}), 0);
    EXPECT_EQ(repaired_.size(), 1u);
    EXPECT_EQ(repaired_.count(mesh), 1u);
    graph::applyRepairedMeshes(repaired_, {slc, nullptr, mesh}, hasErrors);
    EXPECT_TRUE(repaired_.empty());
}

TEST_F(RepairDriver, OneFailingRepairAmongSeveral) {
    const std::string cube = testkit::dataFile("mesh/openscad-cube.stl");
    const auto first = model(load(cube)), second = model(load(cube)), third = model(load(cube));
    ASSERT_EQ(repair({second}), 0);
    const size_t earlier = repaired_.at(second).vertices.size();
    // A hostile mesh: a corner that names no vertex. The repair refuses it.
    second->renderMesh().mesh()->indices[4] = 1000000;

    EXPECT_EQ(repair({first, second, third}), 1);
    EXPECT_NE(log_.find("Repair Model Fail\n"), std::string::npos);
    EXPECT_EQ(repaired_.count(first), 1u);
    EXPECT_EQ(repaired_.count(third), 1u);
    ASSERT_EQ(repaired_.count(second), 1u);  // the earlier entry stays as it was
    EXPECT_EQ(repaired_.at(second).vertices.size(), earlier);
    second->renderMesh().mesh()->indices[4] = 0;  // let the fixture's mesh die sound
}

TEST_F(RepairDriver, EmptyEntryIsDroppedAndChangesNothing) {
    const auto m = model(load(testkit::dataFile("mesh/openscad-cube.stl")));
    m->setMeshCheckState(MeshModel::MESH_HAS_ERRORS);
    const std::vector<Vec3> before = m->renderMesh().mesh()->vertices;
    const auto other = model(load(testkit::dataFile("mesh/openscad-cube.stl")));
    repaired_[m];  // an entry without geometry
    repaired_[other];
    graph::applyRepairedMeshes(repaired_, {m}, hasErrors);
    EXPECT_EQ(repaired_.count(m), 0u);
    EXPECT_EQ(repaired_.count(other), 1u);  // entries of models not named stay
    EXPECT_EQ(m->renderMesh().mesh()->vertices, before);
    EXPECT_EQ(m->meshCheckState(), MeshModel::MESH_HAS_ERRORS);
}

TEST_F(RepairDriver, VerticesNoTriangleNamesAreDropped) {
    const tvmesh::MeshPtr cube = load(testkit::dataFile("mesh/openscad-cube.stl"));
    const size_t used = cube->vertices.size();
    cube->vertices.push_back({100, 100, 100});  // named by no triangle, last in the array
    const auto m = model(cube);
    ASSERT_EQ(repair({m}), 0);
    graph::applyRepairedMeshes(repaired_, {m}, hasErrors);
    EXPECT_EQ(cube->vertices.size(), used);  // the model's own mesh object carries the result
    EXPECT_LT(cube->bbox.max.x, 100);
    EXPECT_EQ(m->meshCheckState(), MeshModel::MESH_SOUND);
}

}  // namespace
