// Editing real mesh models in an OpenGL context: a whole editing session driven through the edit
// manager and undone back to the start, laying models on their base face or on a picked face, and
// dragging the rotation rings.
#include <gtest/gtest.h>

#include <cmath>

#include "EditGlTest.h"

namespace {

using graph::EditTool;
using graph::ModelPtr;
using graph::ModelPtrs;
using graph::Scene;
using tvmesh::BBox;
using tvmesh::Vec3;

constexpr float kTol = 1e-3f;

class EditDriverGlTest : public graph_test::EditGlTest {
protected:
    static void expectBox(const BBox& got, const BBox& want) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(got.min[a], want.min[a], kTol) << "axis " << a;
            EXPECT_NEAR(got.max[a], want.max[a], kTol) << "axis " << a;
        }
    }
};

TEST_F(EditDriverGlTest, EditingSessionUndoesBackToTheStartingScene) {
    const ModelPtr first = loadCube(), second = loadCube();
    ASSERT_TRUE(first && second);
    // Loading: add, lay each on its base face, move the second into free room.
    ASSERT_TRUE(editor.addModels({first, second}, 1, false));
    ASSERT_EQ(editor.levelModel(first), 0);
    ASSERT_EQ(editor.levelModel(second), 0);
    ASSERT_EQ(editor.moveModels({second}), 0);
    EXPECT_NEAR(first->localBoundingBox().size().z, 10, kTol);  // resting on a 20 x 30 face
    const BBox start = scene->boundingBox(true, false, false);
    const size_t startCommands = stack->currentPair().undoList.size();

    graph_test::pickModels({first});
    ASSERT_EQ(editor.duplicatePickedModel(), 0);
    ASSERT_TRUE(editor.movePickedModel(5, 0, 0));
    ASSERT_TRUE(editor.rotatePickedModel(0, 0, 1, 45));
    ASSERT_EQ(editor.mirrorPickedModel(0), 0);
    // Lay the second model's front face flat: pick it in the front view.
    scene->applyViewPreset(Scene::VIEW_FRONT);
    const BBox sb = second->localBoundingBox();
    float onFace[2];
    windowOf({sb.center().x, sb.min.y, sb.center().z}, onFace);
    bool refused = true;
    ASSERT_TRUE(editor.orientModel(onFace[0], onFace[1], refused));
    EXPECT_FALSE(refused);
    EXPECT_NEAR(second->localBoundingBox().size().z, sb.size().y, kTol);
    EXPECT_NEAR(second->localBoundingBox().min.z, 0, kTol);
    ASSERT_TRUE(editor.layoutModel(5, 0));
    EXPECT_EQ(scene->models(true).size(), 3u);
    EXPECT_EQ(stack->currentPair().undoList.size(), startCommands + 6);

    for (int i = 0; i < 6; ++i) ASSERT_TRUE(editor.undoEdit());
    EXPECT_EQ(scene->models(true).size(), 2u);
    expectBox(scene->boundingBox(true, false, false), start);
    while (editor.undoEdit()) {
    }
    EXPECT_TRUE(scene->models(true).empty());
    while (editor.redoEdit()) {
    }
    EXPECT_EQ(scene->models(true).size(), 3u);
}

TEST_F(EditDriverGlTest, LevelAndOrientRefusals) {
    const ModelPtr cube = loadCube();
    ASSERT_TRUE(cube);
    editor.addModels({cube}, 0, false);
    auto points = std::make_shared<graph_test::PointModel>();
    EXPECT_EQ(editor.levelModel(points), -1);  // not a mesh model
    EXPECT_EQ(editor.levelModel(nullptr), -1);
    const ModelPtr flat = loadCube();
    std::static_pointer_cast<graph::MeshModel>(flat)->renderMesh().mesh()->basePlane.normal = Vec3::ZERO;
    EXPECT_EQ(editor.levelModel(flat), -1);
    // Resting on its base face already: a turn of 0 about x.
    const ModelPtr down = loadCube();
    std::static_pointer_cast<graph::MeshModel>(down)->renderMesh().mesh()->basePlane.normal = Vec3::NEG_UNIT_Z;
    const BBox before = down->localBoundingBox();
    ASSERT_EQ(editor.levelModel(down), 0);
    expectBox(down->localBoundingBox(), before);

    scene->applyViewPreset(Scene::VIEW_TOP);
    float onTop[2];
    windowOf(cube->localBoundingBox().center() + Vec3(0, 0, 15), onTop);
    bool refused = true;
    EXPECT_FALSE(editor.orientModel(2, 2, refused));  // nothing under the point
    EXPECT_FALSE(refused);
    cube->addSupport(std::make_shared<graph_test::BoxSupport>());
    const size_t commands = stack->currentPair().undoList.size();
    EXPECT_FALSE(editor.orientModel(onTop[0], onTop[1], refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(stack->currentPair().undoList.size(), commands);
}

TEST_F(EditDriverGlTest, RotateDragTurnsByTheAngleOnTheRing) {
    const ModelPtr cube = loadCube();
    ASSERT_TRUE(cube);
    editor.addModels({cube}, 0, true);
    stack->clear();
    scene->applyViewPreset(Scene::VIEW_TOP);
    editor.setEditTool(EditTool::ROTATE);
    scene->render();  // the rings keep the matrices they were drawn with
    EditTool& tool = editor.tool();
    const float r = tool.rotationGizmo().radius();
    const Vec3 c = tool.rotationGizmo().center();
    float from[2], to[2];
    windowOf(c + Vec3(r * tvmesh::INV_SQRT2, r * tvmesh::INV_SQRT2, 0), from);
    windowOf(c + Vec3(-r * tvmesh::INV_SQRT2, r * tvmesh::INV_SQRT2, 0), to);
    ASSERT_EQ(tool.hitTest(from), graph::RotationGizmo::RING_Z);
    tool.beginDrag(from);
    tool.drag(to, false);
    EXPECT_EQ(tool.zLabel().text, QString("90.00") + QChar(0x00B0));
    EXPECT_EQ(tool.zLabel().b, 1);
    tool.endDrag();
    auto* turn = dynamic_cast<graph::RotateCommand*>(stack->currentPair().undoList.back().get());
    ASSERT_NE(turn, nullptr);
    EXPECT_NEAR(turn->angle(), tvmesh::HALF_PI, 1e-3);
    EXPECT_TRUE(tool.zLabel().text.isEmpty());
    editor.setEditTool(EditTool::NONE);
}

}  // namespace
