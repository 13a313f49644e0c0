// The edit manager on plain point models: what each operation pushes, its tests and results, the
// queries and the undo operations.
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "EditTestScene.h"
#include "graph/edit/EditManagerImpl.h"
#include "graph/edit/ExtruderCommands.h"
#include "graph/edit/ModelListCommands.h"
#include "graph/edit/MoveCommands.h"
#include "graph/PlaneIndicator.h"
#include "graph/edit/ScaleCommands.h"

namespace {

using graph::ModelPtr;
using graph::ModelPtrs;
using graph::Scene;
using graph_test::boxModel;
using tvmesh::Vec3;

// Absolute slack for coordinates and factors. Single precision steps by about 1.5e-5 near 200, the
// largest platform side used here, so ordinary rounding stays below it.
constexpr float kTol = 1e-4f;

// Each test starts with two unpicked boxes on the base level and an empty undo history: a is a
// cube of side 20 centred on the origin in x and y, b a cube of side 10 well away from it. The
// numbers expected below are worked out from these two boxes.
class EditManagerTest : public graph_test::EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        a = boxModel({-10, -10, 0}, {10, 10, 20});
        b = boxModel({40, 40, 0}, {50, 50, 10});
        ASSERT_TRUE(editor.addModels({a, b}, 0, false));
        // Adding a and b went through the manager and pushed a command. Without this clear, the
        // tests that expect no undo step, or exactly five, would count it too.
        stack->clear();
    }


    // Gives null both when nothing was pushed and when the newest command is of another type, so a
    // plain null check proves the type. The pointer doesn't own the command: the undo list does,
    // so don't use it after an undo or a clear.
    template <class C>
    C* lastCommand() {
        auto& undo = stack->currentPair().undoList;
        return undo.empty() ? nullptr : dynamic_cast<C*>(undo.back().get());
    }

    graph::CommandStack* stack = graph::CommandStack::instance();
    graph::EditManagerImpl editor;
    ModelPtr a, b;
};

TEST_F(EditManagerTest, AddModelsSetsExtruderAndPicksWithoutChangingThePickMode) {
    EXPECT_FALSE(editor.addModels({}, 2, true));
    EXPECT_FALSE(stack->canUndo());
    const ModelPtr c = boxModel({0, 0, 0}, {1, 1, 1}), d = boxModel({0, 0, 0}, {2, 2, 2});
    // Toggle is set on purpose: the added models must end up picked and the mode must come back as
    // it was. The selection is shared between tests, so replace mode is put back by hand
    // afterwards.
    graph::Selection::instance()->pickMode = graph::Selection::PICK_TOGGLE;
    ASSERT_TRUE(editor.addModels({c, d}, 2, true));
    EXPECT_EQ(graph::Selection::instance()->pickMode, graph::Selection::PICK_TOGGLE);
    graph::Selection::instance()->pickMode = graph::Selection::PICK_REPLACE;
    EXPECT_EQ(graph::Selection::instance()->pickedModels(), (ModelPtrs{c, d}));
    EXPECT_EQ(c->extruder(), 2);
    EXPECT_EQ(scene->models(true).size(), 4u);
    EXPECT_NE(lastCommand<graph::AddCommand>(), nullptr);
}

TEST_F(EditManagerTest, GivenListOperationsRefuseEmptyLists) {
    EXPECT_FALSE(editor.deleteModels({}));
    EXPECT_FALSE(editor.replaceModels({}, {a}));
    EXPECT_FALSE(editor.centerModels({}));
    EXPECT_FALSE(editor.centerAndDropModels({}));
    EXPECT_FALSE(stack->canUndo());
    const ModelPtr piece = boxModel({0, 0, 0}, {1, 1, 1});
    // The new models come first and the ones they replace second: a leaves the level and piece
    // goes to its end, after b.
    ASSERT_TRUE(editor.replaceModels({piece}, {a}));
    EXPECT_EQ(scene->models(true), (ModelPtrs{b, piece}));
    // b starts with its centre at x 45 and its bottom at 0, so centring has to move it while the
    // bottom stays on the plate.
    ASSERT_TRUE(editor.centerAndDropModels({b}));
    EXPECT_NEAR(b->localBoundingBox().center().x, 0, kTol);
    EXPECT_NEAR(b->localBoundingBox().min.z, 0, kTol);
}

TEST_F(EditManagerTest, PickedOperationsNeedModelEditingAndAPick) {
    using Op = std::function<bool()>;
    // Wrapped so that a refusal reads false for each of them; duplicating returns a code where 0
    // means done, hence the comparison. The table is run twice, once for each condition that must
    // stop it.
    const Op ops[] = {
        [&] { return editor.deletePickedModel(); },
        [&] { return editor.movePickedModel(1, 2, 3); },
        [&] { return editor.rotatePickedModel(0, 0, 1, 30); },
        [&] { return editor.onPlatformPickedModel(); },
        [&] { return editor.centerPickedModel(); },
        [&] { return editor.maximizePickedModel(true, 0); },
        [&] { return editor.scalePickedModel(2, 2, 2); },
        [&] { return editor.resetPickedModelPos(); },
        [&] { return editor.resetPickedModelRotation(); },
        [&] { return editor.resetPickedModelSize(); },
        [&] { return editor.setPickedModelExtruder(1, 0); },
        [&] { return editor.resetPickedModelExtruder(); },
        [&] { return editor.duplicatePickedModel() == 0; },
    };
    for (const Op& op : ops) EXPECT_FALSE(op());  // nothing picked
    // With a picked, the support mode is the only reason left for the second round of refusals.
    graph_test::pickModels({a});
    scene->setMode(Scene::MODE_SUPPORT, true);
    for (const Op& op : ops) EXPECT_FALSE(op());
    EXPECT_FALSE(stack->canUndo());
    EXPECT_EQ(editor.mirrorPickedModel(0), 0);  // mirroring asks only for a pick
    EXPECT_TRUE(stack->canUndo());
    scene->setMode(Scene::MODE_MODEL, true);
    // Back in model editing, the missing pick alone accounts for the -1.
    graph::Selection::instance()->clearModels();
    EXPECT_EQ(editor.mirrorPickedModel(0), -1);
}

TEST_F(EditManagerTest, PickedOperationsPushOneCommandEach) {
    // Two models are picked so that the count of five below shows one command per operation, not
    // one per model.
    graph_test::pickModels({a, b});
    ASSERT_TRUE(editor.movePickedModel(1, 2, 3));
    EXPECT_EQ(lastCommand<graph::MoveCommand>()->offset(), (Vec3{1, 2, 3}));
    ASSERT_TRUE(editor.rotatePickedModel(0, 0, 1, 90));
    // The angle is given in degrees, but the command holds radians: 90 becomes half of pi.
    EXPECT_NEAR(lastCommand<graph::RotateCommand>()->angle(), tvmesh::HALF_PI, 1e-6);
    ASSERT_TRUE(editor.scalePickedModel(2, 1, 1));
    EXPECT_FALSE(editor.scalePickedModel(0, 1, 1));  // could never be undone
    ASSERT_TRUE(editor.onPlatformPickedModel());
    ASSERT_TRUE(editor.centerPickedModel());
    // Move, rotate, scale, platform and centre make five; the refused zero scale left nothing
    // behind.
    EXPECT_EQ(stack->currentPair().undoList.size(), 5u);
    // Runs until the history is empty, when undoEdit answers false. The corners must then be back
    // where SetUp put them, within rounding.
    while (editor.undoEdit()) {
    }
    EXPECT_NEAR(a->localBoundingBox().min.x, -10, kTol);
    EXPECT_NEAR(b->localBoundingBox().max.z, 10, kTol);
}

TEST_F(EditManagerTest, RotationAxesAreMadeUnitLongAndAZeroAxisIsRefused) {
    graph_test::pickModels({a});
    // Held by value, so that the turn below can't change what the undo is compared with.
    const tvmesh::Mat4 before = a->transform();
    EXPECT_FALSE(editor.rotatePickedModel(0, 0, 0, 30));
    EXPECT_FALSE(stack->canUndo());
    // This axis is about 1.044 long (the root of 1 + 0.09), so it shows whether the length is
    // taken out before the turn is built.
    ASSERT_TRUE(editor.rotatePickedModel(1, 0.3f, 0, 40));
    EXPECT_NEAR(lastCommand<graph::RotateCommand>()->axis().length(), 1, 1e-6);
    // A turn keeps the model's shape: its rotation part stays orthonormal, without shear.
    const tvmesh::Mat4& m = a->transform();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Dot product of two columns of the 3x3 part, elements 0-2, 4-6 and 8-10: 1 for a
            // column with itself, 0 for two different ones. For i = 0 and j = 1 it sums m[0]*m[1]
            // + m[4]*m[5] + m[8]*m[9].
            float dot = 0;
            for (int k = 0; k < 3; ++k) dot += m.m[4 * k + i] * m.m[4 * k + j];
            EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-5) << i << "," << j;
        }
    ASSERT_TRUE(editor.undoEdit());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a->transform().m[i], before.m[i], 1e-4) << i;
}

TEST_F(EditManagerTest, MaximizeUsesThePlatformAndHalfTheWidthForTwoHeads) {
    graph_test::pickModels({a});
    // Each side of a is 20, so filling 200 x 100 x 50 takes factors 10, 5 and 2.5. Passing false
    // lets the axes differ.
    scene->setBuildVolume(200, 100, 50);
    ASSERT_TRUE(editor.maximizePickedModel(false, 0));
    auto* max = lastCommand<graph::ScaleMaximizeCommand>();
    ASSERT_NE(max, nullptr);
    EXPECT_NEAR(max->appliedFactors().x, 10, kTol);
    EXPECT_NEAR(max->appliedFactors().y, 5, kTol);
    EXPECT_NEAR(max->appliedFactors().z, 2.5f, kTol);
    // The next factor is measured from the current size, so a must be 20 wide again first.
    editor.undoEdit();
    // Two heads kept 40 apart share the width: (200 - 40) / 2 = 80 for each, and 80 / 20 gives the
    // factor 4.
    scene->setExtruderDistance(40);
    scene->setExtruderMode(Scene::EXTRUDER_MIRROR);
    ASSERT_TRUE(editor.maximizePickedModel(false, 0));
    EXPECT_NEAR(lastCommand<graph::ScaleMaximizeCommand>()->appliedFactors().x, 4, kTol);
    EXPECT_FALSE(editor.maximizePickedModel(false, 200));  // no room left inside the margins
}

TEST_F(EditManagerTest, ExtruderOperations) {
    graph_test::pickModels({a});
    scene->clearUpdateReason();
    // With mode 0 only the picked model changes, so b keeps extruder 0.
    EXPECT_TRUE(editor.setPickedModelExtruder(2, 0));
    EXPECT_EQ(a->extruder(), 2);
    EXPECT_EQ(b->extruder(), 0);
    EXPECT_TRUE(editor.setPickedModelExtruder(1, Scene::EXTRUDER_MIRROR));
    EXPECT_EQ(b->extruder(), 1);  // a copy mode takes every model of the level
    EXPECT_EQ(scene->extruderMode(), Scene::EXTRUDER_MIRROR);
    // Resets the extruder and the copy mode in one command, so the single undo below is enough to
    // bring mirror mode back.
    editor.resetModelExtruder();
    EXPECT_EQ(a->extruder(), 0);
    EXPECT_EQ(scene->extruderMode(), Scene::EXTRUDER_NORMAL);
    editor.undoEdit();
    EXPECT_EQ(scene->extruderMode(), Scene::EXTRUDER_MIRROR);
}

TEST_F(EditManagerTest, PickedSizeAndPosition) {
    // Marker values: with nothing picked the call returns 0 and must leave its outputs untouched.
    float x = -1, y = -1, z = -1;
    EXPECT_EQ(editor.pickedSize(x, y, z), 0);
    EXPECT_EQ(x, -1);
    // Supports count towards the size. This one reaches x 30 while a starts at -10, so the width
    // is 40; it is only 5 high, so the height stays the model's 20.
    a->addSupport(std::make_shared<graph_test::BoxSupport>(tvmesh::BBox{{10, -10, 0}, {30, 10, 5}}));
    graph_test::pickModels({a});
    EXPECT_EQ(editor.pickedSize(x, y, z), 1);
    EXPECT_FLOAT_EQ(x, 40);
    EXPECT_FLOAT_EQ(z, 20);
    // The position is the middle of the joint box in x and y but its bottom in z: (-10 + 30) / 2 =
    // 10 for x, and 0 rather than 10 for z.
    EXPECT_EQ(editor.pickedPosition(x, y, z), 1);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FLOAT_EQ(z, 0);
    editor.movePickedModel(0, 0, 5);  // the box follows the move
    editor.pickedPosition(x, y, z);
    EXPECT_FLOAT_EQ(z, 5);
    EXPECT_EQ(editor.pickedCount(), 1);
}

TEST_F(EditManagerTest, DuplicatePlacesCopiesBesideWithTheirPlacementInTheBase) {
    // The lift and the turn give a a placement of its own, which the copy has to carry over in its
    // base points, since its own position and scale come out neutral.
    a->translate({0, 0, 4}, true);
    a->rotateAxisAngle(Vec3::UNIT_Z, 0.3f, false, Vec3::ZERO);
    graph_test::pickModels({a});
    ASSERT_EQ(editor.duplicatePickedModel(), 0);
    const ModelPtrs level = scene->models(true);
    ASSERT_EQ(level.size(), 3u);
    // The copy is added at the end of the level, behind a and b.
    const ModelPtr copy = level.back();
    EXPECT_EQ(copy->position(), Vec3::ZERO);
    EXPECT_EQ(copy->scale(), Vec3::UNIT_SCALE);
    EXPECT_NEAR(copy->localBoundingBox().min.z, a->localBoundingBox().min.z, kTol);  // keeps its height
    const tvmesh::BBox ca = copy->localBoundingBox(), aa = a->localBoundingBox();
    // The copy may land on any of the four sides, so a gap of 3 on one of them is enough.
    EXPECT_TRUE(ca.min.x >= aa.max.x + 3 - kTol || ca.min.y >= aa.max.y + 3 - kTol || ca.max.x <= aa.min.x - 3 + kTol ||
                ca.max.y <= aa.min.y - 3 + kTol);
    EXPECT_NE(lastCommand<graph::DuplicateCommand>(), nullptr);
    editor.undoEdit();
    EXPECT_EQ(scene->models(true).size(), 2u);
}

TEST_F(EditManagerTest, DuplicateOfAModelThatCannotBeCopiedDoesNothing) {
    // Stands in for a model too large to copy: the exception must be caught inside the manager and
    // turned into a return code.
    class Uncopyable : public graph_test::PointModel {
    public:
        graph::ModelPtr clone() const override { throw std::bad_alloc(); }
    };
    const ModelPtr u = std::make_shared<Uncopyable>();
    editor.addModels({u}, 0, true);
    // Adding u pushed a command; only with that gone does canUndo tell whether the duplicate
    // pushed one.
    stack->clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(editor.duplicatePickedModel(), 2);
    // rfind with start 0 matches only at the beginning, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Bad Alloc: ", 0), 0u);
    EXPECT_FALSE(stack->canUndo());
}

TEST_F(EditManagerTest, MoveModelsIntoFreeRoom) {
    EXPECT_EQ(editor.moveModels({}), -1);
    // Lies wholly inside the footprint of a, so it can't stay where it is.
    const ModelPtr fresh = boxModel({-5, -5, 0}, {5, 5, 5});
    editor.addModels({fresh}, 0, false);
    ASSERT_EQ(editor.moveModels({fresh}), 0);
    const tvmesh::BBox fb = fresh->localBoundingBox(), ab = a->localBoundingBox();
    EXPECT_TRUE(fb.min.x >= ab.max.x + 3 - kTol || fb.min.y >= ab.max.y + 3 - kTol);
    // Already in free room: nothing to do.
    EXPECT_EQ(editor.moveModels({fresh}), -1);
    // Alone on the level and centred on the plate.
    editor.deleteModels({a, b, fresh});
    // Not added to the scene: with the level emptied, its place at the centre is already free,
    // which answers -1 just as an empty list does.
    const ModelPtr centred = boxModel({-5, -5, 0}, {5, 5, 5});
    EXPECT_EQ(editor.moveModels({centred}), -1);
}

TEST_F(EditManagerTest, LayoutPushesOneCommandForTheCurrentLevel) {
    ASSERT_TRUE(editor.layoutModel(5, 0));
    // One offset for each model of the level, a and b, though neither is picked.
    EXPECT_EQ(lastCommand<graph::ModelLayoutCommand>()->offsets().size(), 2u);
    scene->setLevels({graph::ScaffoldLevel()});
    EXPECT_FALSE(editor.layoutModel(5, 0));
}

TEST_F(EditManagerTest, UndoAndRedoArePausedInPrintPreview) {
    graph_test::pickModels({a});
    editor.movePickedModel(1, 0, 0);
    scene->setMode(Scene::MODE_PREVIEW, true);
    EXPECT_FALSE(editor.undoEdit());
    EXPECT_FALSE(editor.redoEdit());
    // The refused calls must not have used up the move: it can still be undone and redone once the
    // preview is left.
    scene->setMode(Scene::MODE_MODEL, true);
    EXPECT_TRUE(editor.canUndo());
    EXPECT_TRUE(editor.undoEdit());
    EXPECT_TRUE(editor.canRedo());
    EXPECT_TRUE(editor.redoEdit());
    editor.clearUndo();
    EXPECT_FALSE(editor.canUndo());
}

TEST_F(EditManagerTest, ToolsAreInstalledInTheSceneAndTakenOutByTheDestructor) {
    {
        // The inner block ends this manager's life before the checks that follow it, so they see
        // what its destructor did.
        graph::EditManagerImpl local;
        local.setEditTool(2);
        EXPECT_EQ(scene->editToolKind(), 2);
        EXPECT_EQ(local.editTool(), 2);
        // Kind 4 is the cut plane. It goes into the scene as the plane indicator instead of a
        // tool, so the tool kind reads 0, and choosing another kind takes it out again.
        local.setEditTool(4);
        EXPECT_EQ(scene->editTool(), nullptr);
        EXPECT_EQ(scene->planeIndicator(), &local.cutPlaneIndicator());
        EXPECT_EQ(local.editTool(), 0);
        local.setEditTool(1);
        EXPECT_EQ(scene->planeIndicator(), nullptr);
    }
    EXPECT_EQ(scene->editTool(), nullptr);
    graph::EditManagerImpl other;
    other.setEditTool(4);
    { graph::EditManagerImpl bystander; }
    EXPECT_EQ(scene->planeIndicator(), &other.cutPlaneIndicator());  // not the bystander's to remove
}

}  // namespace
