// A picture through the model manager's relief load: a mesh model that exports as STL, or a clean
// failure.
#include <gtest/gtest.h>

#include <cstdio>

#include "ReliefTestUtil.h"
#include "graph/MeshModel.h"
#include "graph/io/relief/ReliefModel.h"
#include "mesh/MeshIo.h"
#include "testkit/GlTestContext.h"

using namespace relief_test;

namespace {

// Loads pictures as mesh models with a GL context current, then either sends the mesh through an
// STL file and back or checks how the load fails. Both tests go through load(), which returns the
// result code and leaves the printed text in log_ for the checks that follow.
class ReliefModel : public testing::TestWithParam<ReliefShape> {
protected:
    // A fatal failure here makes gtest skip the test body, so no load runs without a context.
    void SetUp() override { ASSERT_TRUE(testkit::GlTestContext::get().makeCurrent()); }

    int load(graph::ModelPtr& model, const QImage& picture, const ReliefParams& p) {
        // Neither the 0 of success nor the 1 of a refusal, so a call that never ran cannot pass.
        int result = -1;
        log_ = quietly([&] { result = graph::loadReliefModel(model, picture, p); });
        return result;
    }

    // Replaced by each load, so it must be checked before the next one.
    std::string log_;
};

TEST_P(ReliefModel, BecomesAMeshModelThatExportsAsStl) {
    const ReliefShape shape = GetParam();
    graph::ModelPtr model;
    ASSERT_EQ(load(model, fixture("mark.jpg"), params(shape)), 0) << log_;
    const auto meshModel = std::dynamic_pointer_cast<graph::MeshModel>(model);
    ASSERT_TRUE(meshModel);
    EXPECT_EQ(meshModel->name(), "");
    EXPECT_EQ(meshModel->meshCheckState(), graph::MeshModel::MESH_SOUND);
    const tvmesh::MeshPtr& mesh = meshModel->renderMesh().mesh();
    EXPECT_EQ(mesh->name, shape == ReliefShape::Sphere ? "relief_sphere" : "");
    EXPECT_FALSE(mesh->displayLists.empty());

    testkit::TempDir dir;
    const std::string path = dir.file("relief.stl");
    int saved = -1;
    tvmesh::MeshPtr back;
    quietly([&] {
        saved = tvmesh::saveMesh(path, {{mesh, meshModel->worldMatrix(false)}}, true);
        back = tvmesh::loadMesh(path);
    });
    ASSERT_EQ(saved, 0);
    ASSERT_TRUE(back);
    // STL stores three corners for each triangle and no shared vertices, so the triangle count is
    // what can be compared.
    EXPECT_EQ(back->triangleCount(), mesh->triangleCount());
}

std::string shapeName(const testing::TestParamInfo<ReliefShape>& info) {
    // Indexed by the enum's value: the order must match, and a new shape needs a name here.
    static const char* const names[] = {"Plane", "Tube", "Canister", "Lamp", "Seal", "Sphere"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReliefModel,
                         testing::Values(ReliefShape::Plane, ReliefShape::Tube, ReliefShape::Canister,
                                         ReliefShape::Lamp, ReliefShape::Seal, ReliefShape::Sphere),
                         shapeName);

// TEST_F supplies no parameter, so GetParam() must not be called here.
TEST_F(ReliefModel, RefusedPicturesFailWithTheirMessage) {
    ReliefParams tooThin = params(ReliefShape::Plane);
    // Half of a 0.2 mm step, which leaves a single column of samples.
    tooThin.width = 0.1f;
    const struct {
        const char* name;
        QImage picture;
        ReliefParams p;
    } cases[] = {{"null", QImage(), params(ReliefShape::Plane)},
                 {"truncated JPEG", fixture("truncated.jpg"), params(ReliefShape::Sphere)},
                 {"one sample wide", fixture("gradient.png"), tooThin}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graph::ModelPtr model;
        EXPECT_EQ(load(model, c.picture, c.p), 1);
        EXPECT_EQ(log_, "Fail To Make Relief From Image!\n");
        EXPECT_FALSE(model);
    }
}

}  // namespace
