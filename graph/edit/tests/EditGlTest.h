#pragma once
// Shared set-up of the editing tests that need OpenGL: the test context with an empty scene in
// model editing, every undo history emptied before and after, an edit manager, and OpenSCAD's
// 10 x 20 x 30 mm box as a real mesh model.
#include <memory>

#include "EditTestScene.h"
#include "graph/MeshModel.h"
#include "graph/edit/EditManagerImpl.h"
#include "graph/tests/GlFixture.h"
#include "mesh/MeshIo.h"

namespace graph_test {

class EditGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        scene = resetScene();
        clearAllHistories();
        scene->setMode(graph::Scene::MODE_MODEL, true);
    }
    void TearDown() override {
        clearAllHistories();
        GlTest::TearDown();
        resetScene();
    }

    // The box from the origin, with the base face found as the loader finds it.
    static graph::ModelPtr loadCube() {
        tvmesh::MeshPtr mesh = tvmesh::loadMesh(MONDREL_TEST_DATA "/mesh/openscad-cube.stl");
        if (!mesh) return nullptr;
        tvmesh::Plane base;
        if (mesh->findBasePlane(base)) mesh->setBasePlane(base);
        return std::make_shared<graph::MeshModel>(mesh);
    }

    void windowOf(const tvmesh::Vec3& p, float out[2]) {
        const tvmesh::Vec3 w = scene->project(p);
        out[0] = w.x;
        out[1] = w.y;
    }

    graph::Scene* scene = nullptr;
    graph::CommandStack* stack = graph::CommandStack::instance();
    graph::EditManagerImpl editor;
};

}  // namespace graph_test
