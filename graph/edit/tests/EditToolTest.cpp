// The on-screen edit tool, driven with window points computed from the scene's own projection in
// the top view: move drags with their labels, scale drags by the vertical travel, the fit of the
// rotation rings and the commands left on the undo history.
#include <gtest/gtest.h>

#include <algorithm>

#include "EditTestScene.h"
#include "graph/ColorTable.h"
#include "graph/edit/EditManagerImpl.h"
#include "graph/SlcModel.h"
#include "graph/tests/InertModel.h"

namespace {

using graph::EditTool;
using graph::ModelPtr;
using graph::Scene;
using graph_test::boxModel;
using tvmesh::Vec3;

// Absolute tolerance for model positions, in scene millimetres. The scale test uses a relative
// tolerance for sizes, because there they shrink to 0.02 mm.
constexpr float kTol = 1e-3f;

// Each test starts in the top view with one box 20 mm a side, centred over the origin and standing
// on the plate, and with an empty history. A centre coordinate in x or y therefore reads directly
// as the distance moved.
class EditToolTest : public graph_test::EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        scene->applyViewPreset(Scene::VIEW_TOP);
        model = boxModel({-10, -10, 0}, {10, 10, 20});
        editor.addModels({model}, 0, true);
        // The tests count commands from zero, so whatever the setup left on the history must go.
        // The command stack is a shared instance and not part of the fixture.
        stack->clear();
    }

    // The window point where the floor point (x, y, 0) appears.
    void windowOf(const Vec3& p, float out[2]) {
        const Vec3 w = scene->project(p);
        out[0] = w.x;
        out[1] = w.y;
    }

    // Looks only at the undo side of the stack's current pair; an undone command no longer counts.
    size_t undoCount() { return stack->currentPair().undoList.size(); }

    graph::CommandStack* stack = graph::CommandStack::instance();
    graph::EditManagerImpl editor;
    ModelPtr model;
};

TEST_F(EditToolTest, MoveDragOfTenMillimetresInX) {
    editor.setEditTool(EditTool::MOVE);
    EditTool& tool = editor.tool();
    float p0[2], p1[2];
    windowOf({0, 0, 0}, p0);
    windowOf({10, 0, 0}, p1);
    tool.beginDrag(p0);
    tool.drag(p1, false);
    EXPECT_NEAR(model->localBoundingBox().center().x, 10, kTol);
    EXPECT_EQ(tool.xLabel().text, QString("X = 10.00mm"));
    EXPECT_EQ(tool.xLabel().r, 1);
    EXPECT_EQ(tool.xLabel().g, 0);
    EXPECT_EQ(tool.xLabel().b, 0);
    float at[2];
    windowOf({10, 0, 0}, at);  // the indicator's foot moved along x by the offset
    // The label sits at whole window pixels, cut off and not rounded, so the expected value needs
    // the same cast.
    EXPECT_EQ(tool.xLabel().x, static_cast<int>(at[0]));
    EXPECT_TRUE(tool.yLabel().text.isEmpty());
    EXPECT_TRUE(tool.zLabel().text.isEmpty());
    EXPECT_TRUE(tool.moveIndicator().visible);
    EXPECT_EQ(undoCount(), 0u);  // applied live, pushed on release
    tool.endDrag();
    EXPECT_TRUE(tool.xLabel().text.isEmpty());
    EXPECT_FALSE(tool.moveIndicator().visible);
    ASSERT_EQ(undoCount(), 1u);
    auto* move = dynamic_cast<graph::MoveCommand*>(stack->currentPair().undoList.back().get());
    // Stops the test here if the last command is of another type, since the next line goes through
    // the pointer.
    ASSERT_NE(move, nullptr);
    EXPECT_NEAR(move->offset().x, 10, kTol);
    // Still 10 and not 20: the drag has already moved the model, and pushing the command must not
    // apply the offset again.
    EXPECT_NEAR(model->localBoundingBox().center().x, 10, kTol);
    stack->undo();
    EXPECT_NEAR(model->localBoundingBox().center().x, 0, kTol);
}

TEST_F(EditToolTest, ScriptedDragThroughTheEditManager) {
    editor.setEditTool(EditTool::MOVE);
    float p0[2], p1[2];
    windowOf({0, 0, 0}, p0);
    windowOf({10, 0, 0}, p1);
    // The manager takes whole pixels, so the points lose their fractions here. The travel is then
    // no longer exactly 10 mm, which is why the expected move is worked out below from these
    // cut-off points.
    const int x0 = static_cast<int>(p0[0]), y0 = static_cast<int>(p0[1]);
    const int x1 = static_cast<int>(p1[0]), y1 = static_cast<int>(p1[1]);
    // A press and release without a move pushes nothing.
    editor.beginToolDrag(x0, y0);
    editor.dragTool(x0, y0, false);
    editor.endToolDrag();
    EXPECT_EQ(undoCount(), 0u);
    editor.beginToolDrag(x0, y0);
    // The halfway stop shows that steps do not add up: the final position depends on the press and
    // the last point alone.
    editor.dragTool((x0 + x1) / 2, y0, false);
    editor.dragTool(x1, y1, false);
    graph::OverlayLabel lx, ly, lz;
    editor.dimensionLabels(lx, ly, lz);
    EXPECT_TRUE(lx.text.startsWith("X = "));
    editor.endToolDrag();
    ASSERT_EQ(undoCount(), 1u);
    // The models end where the release point lies on the floor.
    float distance = 0;
    const float release[2] = {static_cast<float>(x1), static_cast<float>(y1)};
    const float press[2] = {static_cast<float>(x0), static_cast<float>(y0)};
    const Vec3 moved = scene->screenToPlane(release, 0, true, distance) - scene->screenToPlane(press, 0, true, distance);
    EXPECT_NEAR(model->localBoundingBox().center().x, moved.x, kTol);
    EXPECT_NEAR(model->localBoundingBox().center().y, moved.y, kTol);
}

// Every drag leaves exactly one command, even when the tool is changed or switched off before the
// mouse is released.
TEST_F(EditToolTest, AToolChangeDuringADragRecordsTheDrag) {
    float p0[2], p1[2];
    windowOf({0, 0, 0}, p0);
    windowOf({20, 0, 0}, p1);
    const int x0 = static_cast<int>(p0[0]), y0 = static_cast<int>(p0[1]);
    const int x1 = static_cast<int>(p1[0]), y1 = static_cast<int>(p1[1]);
    for (const int next : {int(EditTool::NONE), int(EditTool::ROTATE), 4}) {
        const float startX = model->localBoundingBox().center().x;
        editor.setEditTool(EditTool::MOVE);
        editor.beginToolDrag(x0, y0);
        editor.dragTool(x1, y1, false);
        // Pixel cut-off makes the 20 mm travel inexact, so the check only asks for more than 10
        // mm, enough to prove that a real drag was under way before the tool changes.
        const float moved = model->localBoundingBox().center().x - startX;
        ASSERT_GT(moved, 10) << "next tool " << next;
        editor.setEditTool(next);
        // The release arrives after the tool change has ended the drag. It must neither push a
        // second command nor lose the first.
        editor.endToolDrag();
        ASSERT_EQ(undoCount(), 1u) << "next tool " << next;
        EXPECT_NE(dynamic_cast<graph::MoveCommand*>(stack->currentPair().undoList.back().get()), nullptr);
        EXPECT_FALSE(editor.tool().hasPendingCommand());
        // Undo takes back the move and only the move.
        ASSERT_TRUE(editor.undoEdit());
        EXPECT_NEAR(model->localBoundingBox().center().x, startX, kTol) << "next tool " << next;
        EXPECT_EQ(scene->models(true).size(), 1u);
        // Drops the undone move as well, so the next round starts with an empty history.
        stack->clear();
    }
}

TEST_F(EditToolTest, ScaleDragFollowsTheVerticalTravel) {
    editor.setEditTool(EditTool::SCALE);
    EditTool& tool = editor.tool();
    struct Row {
        float delta, factor;
    };
    // Upward travel d gives 1 + d/100, so 100 doubles the size. Downward travel gives the
    // reciprocal 1 / (1 + |d|/100): -100 gives 1/2 and -1000 gives 1/11. For -200000 that would be
    // 1/2001, about 0.0005, so the lower limit of 0.001 applies.
    const Row rows[] = {{100, 2}, {-100, 0.5f}, {-1000, 1.0f / 11}, {0, 1}, {-200000, 0.001f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delta);
        // The cursor also goes 30 pixels sideways, which must not change the factor.
        const float press[2] = {400, 300}, to[2] = {430, 300 + row.delta};
        tool.beginDrag(press);
        EXPECT_TRUE(tool.boxWireframe().visible);
        tool.drag(to, false);
        // The tolerance shrinks with the factor: at 0.001 the box is only 0.02 mm wide, and a
        // fixed tolerance of 0.001 mm would let a 5 percent error pass.
        EXPECT_NEAR(model->localBoundingBox().size().x, 20 * row.factor, 20 * row.factor * 1e-4f);
        EXPECT_NEAR(model->localBoundingBox().min.z, 0, kTol);  // scaled about the bottom centre
        EXPECT_EQ(tool.zLabel().text, QString("Z = %1mm").arg(20 * row.factor, 0, 'f', 2, ' '));
        tool.endDrag();
        EXPECT_FALSE(tool.boxWireframe().visible);
        // Earlier rounds were undone, so the last entry belongs to this row. The row with factor 1
        // must push a command too.
        auto* scale = dynamic_cast<graph::ScaleCommand*>(stack->currentPair().undoList.back().get());
        ASSERT_NE(scale, nullptr);
        EXPECT_NEAR(scale->factors().x, row.factor, 1e-6f);
        // Brings the box back to 20 mm, the size each row's expected values start from.
        stack->undo();
    }
    EXPECT_EQ(stack->currentPair().redoList.size(), 1u);  // every drag left exactly one command
}

TEST_F(EditToolTest, RotationRingsFitTheModelsAndThePlate) {
    editor.setEditTool(EditTool::ROTATE);
    EditTool& tool = editor.tool();
    // The radius is the larger of two values: 200 / 6, about 33.3, and half the box diagonal plus
    // this width. For the 20 mm box half the diagonal is about 17.3.
    const float ring = graph::ColorTable::instance()->ringWidth;
    // A small model: one sixth of the plate side.
    EXPECT_FLOAT_EQ(tool.rotationGizmo().radius(), std::max(200.0f / 6, model->localBoundingBox().size().length() * 0.5f + ring));
    EXPECT_TRUE(tool.rotationGizmo().ring(0).visible);
    // This box encloses the first one, so their joint box is the same as its own: the diagonal is
    // 300 and the radius 150 plus the ring width.
    const ModelPtr big = boxModel({-100, -100, 0}, {100, 100, 100});
    editor.addModels({big}, 0, true);
    tool.updateGizmo();
    EXPECT_FLOAT_EQ(tool.rotationGizmo().radius(), Vec3(200, 200, 100).length() * 0.5f + ring);
    // A slice-contour model turns about z only.
    struct SlcPoints : graph_test::Inert<graph::SlcModel> {
        tvmesh::Vec3 center() const override { return {}; }
    };
    editor.addModels({std::make_shared<SlcPoints>()}, 0, true);
    tool.updateGizmo();
    EXPECT_FALSE(tool.rotationGizmo().ring(0).visible);
    EXPECT_FALSE(tool.rotationGizmo().ring(1).visible);
    EXPECT_TRUE(tool.rotationGizmo().ring(2).visible);
}

TEST_F(EditToolTest, DragThatLosesItsSelectionStillLeavesOneCommand) {
    editor.setEditTool(EditTool::MOVE);
    EditTool& tool = editor.tool();
    float p0[2], p1[2];
    windowOf({0, 0, 0}, p0);
    windowOf({5, 5, 0}, p1);
    tool.beginDrag(p0);
    tool.drag(p1, false);
    // Empties the selection in mid-drag. Had the next step still counted, it would have taken the
    // model back to the press point.
    graph::Selection::instance()->clearModels();
    tool.drag(p0, false);  // nothing picked: ignored
    tool.endDrag();
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_FALSE(tool.hasPendingCommand());
    // The undo reaches the model although it is no longer picked.
    stack->undo();
    EXPECT_NEAR(model->localBoundingBox().center().x, 0, kTol);
}

TEST_F(EditToolTest, ANewBeginRecordsThePendingDrag) {
    editor.setEditTool(EditTool::MOVE);
    EditTool& tool = editor.tool();
    float p0[2], p1[2];
    windowOf({0, 0, 0}, p0);
    windowOf({5, 0, 0}, p1);
    tool.beginDrag(p0);
    tool.drag(p1, false);
    tool.beginDrag(p1);  // the release was never seen
    EXPECT_EQ(undoCount(), 1u);
    // No drag came after the second begin, yet the tool itself still pushes a command. The press
    // and release that pushes nothing in the scripted test goes through the manager.
    tool.endDrag();
    EXPECT_EQ(undoCount(), 2u);
    // The second command carries no travel, so the model stays where the first drag left it.
    EXPECT_NEAR(model->localBoundingBox().center().x, 5, kTol);
}

TEST_F(EditToolTest, VerticalMoveChangesTheHeightOnly) {
    editor.setEditTool(EditTool::MOVE);
    // In the top view height runs along the line of sight; from the front it shows as vertical
    // travel in the window.
    scene->applyViewPreset(Scene::VIEW_FRONT);
    EditTool& tool = editor.tool();
    const float p0[2] = {400, 300}, p1[2] = {400, 340};
    tool.beginDrag(p0);
    // A vertical step without travel, so that the whole rise comes from the next one.
    tool.drag(p0, true);
    tool.drag(p1, true);
    const tvmesh::BBox box = model->localBoundingBox();
    // Only the direction is checked, since the height that 40 pixels stand for depends on the
    // projection.
    EXPECT_GT(box.min.z, 0.001f);  // the cursor went up: so did the model
    EXPECT_NEAR(box.center().x, 0, kTol);
    EXPECT_NEAR(box.center().y, 0, kTol);
    EXPECT_TRUE(tool.zLabel().text.startsWith("Z = "));
    EXPECT_EQ(tool.zLabel().b, 1);
    tool.endDrag();
}

}  // namespace
