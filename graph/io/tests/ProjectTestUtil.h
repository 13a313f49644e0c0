#pragma once
// Helpers of the project file tests: a test fixture over the shared scene, the plate that the round
// trip saves (two levels with slab and columns, OpenSCAD meshes, slice contours, support trees, a
// dual-extruder mode), comparisons of read content with what was saved, and a fixed clock.
#include <gtest/gtest.h>

#include <QColor>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "IoTestUtil.h"
#include "base/FileUtil.h"
#include "graph/MeshModel.h"
#include "graph/RenderSlcData.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "graph/SlcModel.h"
#include "graph/edit/CommandStack.h"
#include "graph/edit/tests/EditTestScene.h"
#include "graph/io/ProjectManagerImpl.h"
#include "graph/tests/GlFixture.h"
#include "graph/tests/SceneDoubles.h"
#include "graph/tests/SupportTestData.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

namespace project_test {

using graph::ModelPtr;
using graph::Scene;
using graph::ScaffoldLevel;
using graph::Support;
using graph::SupportPtr;
using tvmesh::Mat4;
using tvmesh::Vec3;

// 2026-03-04 14:05:09 local time: after noon, so that the 12-hour clock shows.
inline std::time_t fixedClock() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// The shared scene on a 200 mm machine, empty, in model editing, every history and the support
// editor as new, the clock fixed; all of it put back afterwards.
class ProjectTest : public graph_test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        scene = graph_test::resetScene();
        graph::CommandStack::instance()->clearAll();
        graph_test::resetSupportEditor();
        base::setTimeSource(fixedClock);
    }
    void TearDown() override {
        base::setTimeSource(nullptr);
        graph::CommandStack::instance()->clearAll();
        graph_test::resetSupportEditor();
        GlTest::TearDown();
        graph_test::resetScene();
    }

    QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
    int save(const std::string& name, const QImage& preview = QImage()) {
        return manager.saveProjectAs(path(name), preview, QImage(), nullptr, nullptr);
    }
    // Loads a file into a project without touching the scene.
    int load(const std::string& file, graph::ProjectPtr& project) {
        return manager.loadProject(project, QString::fromStdString(file), nullptr, nullptr);
    }

    Scene* scene = nullptr;
    graph::ProjectManagerImpl manager;
    testkit::TempDir dir;
};

inline std::shared_ptr<graph::MeshModel> meshModel(const std::string& file, const std::string& name) {
    auto model = std::make_shared<graph::MeshModel>(tvmesh::loadMesh(testkit::dataFile(file)));
    model->setName(name);
    return model;
}

// A support through the points, top first, owned by the model (top level) or by the parent.
inline SupportPtr addSupport(const ModelPtr& model, const SupportPtr& parent, std::vector<Vec3> points,
                             const SupportParams& params, bool tip, bool foot) {
    auto s = std::make_shared<Support>(*graph_test::structure(std::move(points), params, tip, foot), params);
    s->setModel(model.get());
    if (parent) {
        parent->addChild(s);
        s->setParent(parent);
    } else {
        model->addSupport(s);
    }
    return s;
}

// Trees with children and grandchildren, moved after they were built, a line support and one with
// end spheres.
inline void addSupportTrees(const ModelPtr& model, float x, float y) {
    const SupportParams tree;
    SupportParams balls;
    balls.sphereEnds = true;
    balls.postDiameter = 1.6f;
    const SupportParams line = graph_test::supportParams(1);
    const SupportPtr root = addSupport(model, nullptr, {{x, y, 20}, {x, y, 12}, {x, y, 0}}, tree, true, true);
    const SupportPtr child = addSupport(model, root, {{x + 3, y, 16}, {x + 1, y, 12}}, tree, true, false);
    addSupport(model, child, {{x + 4, y + 1, 15}, {x + 3, y, 14}}, balls, true, false);
    addSupport(model, root, {{x - 3, y, 16}, {x - 1, y, 12}}, tree, true, false);
    root->transform(Mat4::translation({1.5f, -0.5f, 0}));
    child->transform(Mat4::translation({0, 0.25f, 0}));
    addSupport(model, nullptr, {{x, y + 6, 10}, {x, y + 6, 0}}, line, true, true);
    addSupport(model, nullptr, {{x + 6, y, 12}, {x + 6, y, 0}}, balls, true, true)->transform(Mat4::scaling({1, 1, 0.5f}));
}

// The plate of the round trip: the base level with two OpenSCAD meshes (one with support trees)
// and slice contours, a level at 40 mm on a slab and two columns with a third mesh, the mirrored
// dual-extruder mode.
inline void buildPlate(Scene* scene) {
    ScaffoldLevel base;
    auto cube = meshModel("mesh/openscad-cube.stl", "cube");
    cube->translate({20, 30, 0}, false);
    cube->rotateAxisAngle(Vec3::UNIT_Z, 0.5f, false, Vec3::ZERO);
    cube->setExtruder(1);
    cube->setMeshCheckState(graph::MeshModel::MESH_SOUND);
    auto sphere = meshModel("mesh/openscad-sphere.stl", "a sphere with a name of 38 characters");
    sphere->scaleBy({1.5f, 1.5f, 1.5f}, graph::Model::PIVOT_CENTER, Vec3::ZERO);
    sphere->translate({-30, -20, 20}, false);
    sphere->setExtruder(2);
    sphere->setMeshCheckState(graph::MeshModel::MESH_HAS_ERRORS);
    addSupportTrees(sphere, -30, -20);
    auto ring = std::make_shared<graph::SlcModel>("ring slices");
    ring->setRenderData(
        std::make_shared<graph::RenderSlcData>(tvmesh::loadSlc(testkit::dataFile("mesh/openscad-ring-slices.slc"))));
    ring->translate({40, -40, 0}, false);
    base.models = {cube, sphere, ring};

    ScaffoldLevel upper;
    upper.height = 40;
    upper.plane = std::make_shared<graph::ScaffoldPlane>(200, 200);
    upper.plane->setRect({0.5f, 0.5f, 0, 2.0f});
    for (float x : {-50.0f, 50.0f}) {
        auto column = std::make_shared<graph::ScaffoldSupport>();
        column->setGeometry({40, 6, 0.5f, 3, 2, 1, 2.5f, 1.5f});
        column->moveTo({x, 10, 0});
        upper.columns.push_back(column);
    }
    auto cylinder = meshModel("mesh/openscad-cylinder.stl", "cylinder");
    cylinder->translate({0, 0, 0.5f}, false);
    upper.models = {cylinder};

    scene->setLevels({base, upper});
    scene->setExtruderMode(Scene::EXTRUDER_MIRROR);
}

inline void expectSameMatrix(const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

inline void expectSameSupportLists(const graph::Model& saved, const graph::Model& read) {
    const auto a = graph::ProjectManagerImpl::flattenSupports(saved);
    const auto b = graph::ProjectManagerImpl::flattenSupports(read);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("support " + std::to_string(i));
        const Support& s = *a[i].support;
        const Support& t = *b[i].support;
        EXPECT_EQ(a[i].parent, b[i].parent);
        EXPECT_EQ(t.model(), &read);
        EXPECT_EQ(s.flag(Support::FLAG_TIP), t.flag(Support::FLAG_TIP));
        EXPECT_EQ(s.flag(Support::FLAG_COLUMN), t.flag(Support::FLAG_COLUMN));
        EXPECT_EQ(std::memcmp(&s.shape(), &t.shape(), sizeof(graph::SupportShape)), 0);
        ASSERT_EQ(s.points().size(), t.points().size());
        for (size_t k = 0; k < s.points().size(); ++k) EXPECT_EQ(s.points()[k], t.points()[k]);
        expectSameMatrix(s.matrix(), t.matrix());
        // The shapes are rebuilt from the record, not read.
        ASSERT_EQ(s.instances().size(), t.instances().size());
        for (size_t k = 0; k < s.instances().size(); ++k) {
            expectSameMatrix(s.instances()[k].matrix, t.instances()[k].matrix);
            EXPECT_EQ(s.instances()[k].renderMesh.mesh()->vertices.size(),
                      t.instances()[k].renderMesh.mesh()->vertices.size());
        }
    }
}

inline void expectSameModel(const graph::Model& saved, const graph::Model& read) {
    EXPECT_EQ(read.name(), saved.name().substr(0, 16));
    expectSameMatrix(saved.worldMatrix(false), read.worldMatrix(false));
    if (auto* mesh = dynamic_cast<const graph::MeshModel*>(&saved)) {
        auto* other = dynamic_cast<const graph::MeshModel*>(&read);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(mesh->extruder(), other->extruder());
        EXPECT_EQ(mesh->meshCheckState(), other->meshCheckState());
        const tvmesh::Mesh &m = *mesh->renderMesh().mesh(), &n = *other->renderMesh().mesh();
        EXPECT_EQ(m.vertices.size(), n.vertices.size());
        EXPECT_TRUE(std::equal(m.vertices.begin(), m.vertices.end(), n.vertices.begin(), n.vertices.end()));
        EXPECT_EQ(m.indices, n.indices);
        EXPECT_EQ(n.normals.size(), n.triangleCount());
    } else {
        auto* slc = dynamic_cast<const graph::SlcModel*>(&saved);
        auto* other = dynamic_cast<const graph::SlcModel*>(&read);
        ASSERT_TRUE(slc && other);
        const tvmesh::slc_data_t &d = *slc->renderData()->data(), &e = *other->renderData()->data();
        EXPECT_EQ(d.minZ, e.minZ);
        EXPECT_EQ(d.layerThickness, e.layerThickness);
        ASSERT_EQ(d.layers.size(), e.layers.size());
        for (size_t i = 0; i < d.layers.size(); ++i) {
            ASSERT_EQ(d.layers[i].size(), e.layers[i].size());
            for (size_t c = 0; c < d.layers[i].size(); ++c)
                EXPECT_EQ(std::memcmp(d.layers[i][c].data(), e.layers[i][c].data(), 8 * d.layers[i][c].size()), 0);
        }
    }
    expectSameSupportLists(saved, read);
}

inline void expectSameLevels(const std::vector<ScaffoldLevel>& saved, const std::vector<ScaffoldLevel>& read) {
    ASSERT_EQ(saved.size(), read.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const ScaffoldLevel &a = saved[i], &b = read[i];
        EXPECT_EQ(a.height, b.height);
        ASSERT_EQ(a.plane != nullptr, b.plane != nullptr);
        if (a.plane) {
            EXPECT_EQ(std::memcmp(&a.plane->rect(), &b.plane->rect(), sizeof(a.plane->rect())), 0);
        }
        ASSERT_EQ(a.columns.size(), b.columns.size());
        for (size_t c = 0; c < a.columns.size(); ++c) {
            EXPECT_EQ(a.columns[c]->geometry(), b.columns[c]->geometry());
            expectSameMatrix(a.columns[c]->worldMatrix(false), b.columns[c]->worldMatrix(false));
        }
        ASSERT_EQ(a.models.size(), b.models.size());
        for (size_t m = 0; m < a.models.size(); ++m) {
            SCOPED_TRACE("model " + std::to_string(m));
            expectSameModel(*a.models[m], *b.models[m]);
        }
    }
}

// A 3 by 2 picture: rows of 9 bytes, padded to 12 in the file.
inline QImage smallPicture() {
    QImage image(3, 2, QImage::Format_RGB888);
    const QColor colors[2][3] = {{Qt::red, Qt::green, Qt::blue}, {Qt::white, Qt::black, QColor(10, 20, 30)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setPixelColor(x, y, colors[y][x]);
    image.setDotsPerMeterX(3000);
    image.setDotsPerMeterY(4000);
    return image;
}

// The vertices of io_test::tetrahedron(), in order.
inline std::vector<Vec3> tetraPoints() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }

// The golden scene: a base level with a tetrahedron carrying a support and its child, and slice
// contours under a name of 19 characters; a level at 12.5 mm on a slab and one column; extruder
// mode 1.
inline void buildGoldenScene(graph::Scene* scene) {
    graph::ScaffoldLevel base;
    auto tetra = std::make_shared<graph::MeshModel>(io_test::tetrahedron());
    tetra->setName("tetra");
    tetra->translate({1, 2, 3}, false);
    tetra->setExtruder(1);
    tetra->setMeshCheckState(graph::MeshModel::MESH_SOUND);
    const SupportParams tree;
    const auto root = addSupport(tetra, nullptr, {{0.2f, 0.2f, 0.5f}, {0.2f, 0.2f, 0}}, tree, true, true);
    addSupport(tetra, root, {{0.4f, 0.2f, 0.5f}, {0.2f, 0.2f, 0.25f}}, tree, true, false);
    root->transform(Mat4::translation({0.5f, 0, 0}));
    auto slices = std::make_shared<graph::SlcModel>("0123456789abcdefXYZ");
    auto data = std::make_shared<tvmesh::slc_data_t>();
    data->minZ = 0.25f;
    data->layerThickness = 0.5f;
    data->layers = {{{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}}, {}};
    slices->setRenderData(std::make_shared<graph::RenderSlcData>(data));
    slices->translate({4, 5, 0}, false);
    base.models = {tetra, slices};

    graph::ScaffoldLevel upper;
    upper.height = 12.5f;
    upper.plane = std::make_shared<graph::ScaffoldPlane>(200, 200);
    upper.plane->setRect({1.0f, 0.5f, 0, 3.0f});
    auto column = std::make_shared<graph::ScaffoldSupport>();
    column->setGeometry({12, 5, 0.5f, 2, 2, 0, 2, 0});
    column->moveTo({10, 20, 0});
    upper.columns = {column};
    scene->setLevels({base, upper});
    scene->setExtruderMode(graph::Scene::EXTRUDER_DUPLICATE);
}

}  // namespace project_test
