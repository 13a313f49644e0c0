// The edit manager's support and scaffold operations where no drawing is involved: their tests,
// refusals, and what they push.
#include <gtest/gtest.h>

#include "EditTestScene.h"
#include "graph/edit/EditManagerImpl.h"
#include "graph/edit/SupportEditor.h"

using namespace graph;
using graph_test::boxModel;
using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

// One support editor serves the whole program, so what a test leaves in it would reach the next
// one.
SupportEditor* editor() { return SupportEditor::instance(); }

// One cube of side 10 on the base level, in model editing. It is added straight to the scene, not
// through the manager, so the undo count starts at 0.
class EditSupportScaffoldTest : public graph_test::EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        graph_test::resetSupportEditor();
        model = boxModel({0, 0, 0}, {10, 10, 10});
        scene->addModel(model);
    }
    void TearDown() override {
        // Unattached supports and an open edit live in the editor, not in the scene, so the base
        // class doesn't empty them.
        graph_test::resetSupportEditor();
        EditTest::TearDown();
    }
    // Looks at the history pair now in force, so compare counts only when both were taken in the
    // same mode.
    static size_t undoCount() { return CommandStack::instance()->currentPair().undoList.size(); }

    EditManagerImpl edit;
    ModelPtr model;
};

TEST_F(EditSupportScaffoldTest, GenerationBelongsToSupportEditing) {
    // Filled beforehand to show that a refused call still empties the output list.
    SupportPtrs out = {std::make_shared<Support>()};
    SupportParams params;
    params.postDiameter = 1.25f;
    // Returns 1 because the scene is in model editing; after the switch to support mode the same
    // parameters give 0.
    EXPECT_EQ(edit.generateSupports(out, {model}, params, nullptr, nullptr), 1);
    EXPECT_TRUE(out.empty());
    scene->setMode(Scene::MODE_SUPPORT);
    EXPECT_EQ(edit.generateModelSupports(out, model, params, nullptr, nullptr), 0);
    // Generating also makes the given parameters the editor's working ones.
    EXPECT_EQ(editor()->workingParams.postDiameter, 1.25f);
    EXPECT_EQ(edit.generateSupports(out, {}, params, nullptr, nullptr), 1);
    EXPECT_EQ(edit.generatePickedSupports(out, params, nullptr, nullptr), 1);  // nothing picked

    // An empty list counts as done, not as a refusal, but pushes no command.
    EXPECT_TRUE(edit.addGeneratedSupports({}));
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(EditSupportScaffoldTest, TypeInForceFollowsTheMode) {
    // The two types differ so that the answer tells which set was read: the committed one outside
    // support editing, the working one inside it.
    editor()->workingParams.type = 2;
    editor()->committedParams.type = 1;
    EXPECT_EQ(edit.supportType(), 1);
    scene->setMode(Scene::MODE_SUPPORT);
    EXPECT_EQ(edit.supportType(), 2);
}

TEST_F(EditSupportScaffoldTest, ClearingCountsAndRefuses) {
    // Nothing is picked, which is a refusal, unlike a named model that has no supports.
    EXPECT_FALSE(edit.clearPickedModelSupports(true));
    // Nothing to clear: done, but no command.
    EXPECT_TRUE(edit.clearModelSupports({model}, true));
    EXPECT_EQ(undoCount(), 0u);

    const SupportPtr own = std::make_shared<Support>();
    // Support and model are linked in both directions, and both links are set by hand here. The
    // support gets a plain pointer, so the model must outlive that use.
    own->setModel(model.get());
    model->addSupport(own);
    graph_test::pickModels({model});
    EXPECT_EQ(edit.pickedModelSupportCount(), 1);
    EXPECT_TRUE(edit.clearPickedModelSupports(true));
    EXPECT_TRUE(model->supports().empty());
    EXPECT_EQ(undoCount(), 1u);
    edit.undoEdit();
    // Compares pointers: undo has to bring back the same support object, not an equal copy.
    EXPECT_EQ(model->supports(), SupportPtrs{own});

    // Without undo, in support editing, the editor still learns of the removal.
    scene->setMode(Scene::MODE_SUPPORT);
    // The editor must be in an edit before the removal for changes() to list it below.
    editor()->beginEdit();
    // An empty list is no refusal here: the scene's model loses its support although it isn't
    // named.
    EXPECT_TRUE(edit.clearModelSupports({}, false));
    EXPECT_TRUE(model->supports().empty());
    SupportPtrs added, removed;
    editor()->changes(added, removed);
    EXPECT_EQ(removed, SupportPtrs{own});
}

TEST_F(EditSupportScaffoldTest, PickedUnattachedSupportsAreDeletedFromTheEditorAndComeBack) {
    const SupportPtr loose = std::make_shared<Support>();
    // A support without a model is held by the editor, so both its deletion and its return by undo
    // show in the editor's list.
    editor()->addUnattached(loose);
    EXPECT_FALSE(edit.deletePickedSupport());
    Selection::instance()->pickSupport(loose);
    ASSERT_TRUE(edit.hasPickedSupport());
    ASSERT_TRUE(edit.deletePickedSupport());
    EXPECT_TRUE(editor()->unattachedSupports().empty());
    EXPECT_FALSE(edit.hasPickedSupport());
    edit.undoEdit();
    EXPECT_EQ(editor()->unattachedSupports(), SupportPtrs{loose});
}

TEST_F(EditSupportScaffoldTest, HandOperationsWantSupportEditingWithModels) {
    SupportParams params;
    // A model is there but the mode is model editing, so the mode is what stops these calls.
    EXPECT_FALSE(edit.removeSupportAt(400, 300));
    EXPECT_FALSE(edit.dragSupportConnection(400, 300, params));
    EXPECT_FALSE(edit.beginUnattachedSupport(400, 300));
    // These two answer true even here, where nothing is pushed, so their result alone doesn't tell
    // that a support was made.
    EXPECT_TRUE(edit.placeSupportAt(400, 300, params, false));
    EXPECT_TRUE(edit.addSupportConnection(400, 300, params));
    EXPECT_FALSE(edit.hoverSupportAt(400, 300, params, false, false));
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(EditSupportScaffoldTest, ActiveSupportIsShownAndHidden) {
    const auto active = std::make_shared<Support>();
    scene->setActiveSupport(active);
    edit.hideActiveSupport();
    EXPECT_FALSE(active->isVisible());
    // Hiding twice doesn't add up: a single show makes the support visible again.
    edit.hideActiveSupport();
    edit.showActiveSupport();
    EXPECT_TRUE(active->isVisible());
    edit.clearActiveSupport();
    EXPECT_FALSE(scene->activeSupport());
}

// --- scaffolds ---

TEST_F(EditSupportScaffoldTest, LevelsAreAddedAboveAndOnlyTheTopGoes) {
    // The first two numbers are the top and the thickness. Two levels of this shape end at height
    // 22, which is twice 10.5 + 0.5.
    const ScaffoldPlane::Rect shape{10.5f, 0.5f, 0, 1};
    ASSERT_EQ(edit.addScaffold(shape), 0);
    ASSERT_EQ(edit.addScaffoldPlane(shape), 0);
    ASSERT_EQ(scene->levels().size(), 3u);
    EXPECT_FLOAT_EQ(scene->levels()[2].height, 22);
    // The slab hangs below the level it carries.
    EXPECT_FLOAT_EQ(scene->levels()[2].plane->rect().top, 0);

    // Level 1 still carries level 2, so it can't go; index 2 is the top and can.
    EXPECT_EQ(edit.removeScaffold(1), -1);
    EXPECT_EQ(edit.removeScaffold(2), 0);
    EXPECT_EQ(scene->levels().size(), 2u);
    EXPECT_EQ(edit.removeScaffoldPlane(), 0);
    // Earlier steps have pushed commands, so the check compares with this count and not with 0.
    const size_t pushed = undoCount();
    // An empty top level: nothing to remove, nothing pushed.
    EXPECT_EQ(edit.removeScaffold(-1), 0);
    EXPECT_EQ(undoCount(), pushed);
    // Without a plane, removing or reshaping it fails with -1, while removing columns still
    // answers 0.
    EXPECT_EQ(edit.removeScaffoldPlane(), -1);
    EXPECT_EQ(edit.setScaffoldPlaneShape(shape), -1);
    EXPECT_EQ(edit.removeScaffoldColumns(), 0);
    EXPECT_EQ(edit.duplicateScaffold(0), -1);  // no draft plane yet

    // With no level at all, there is nothing to put a plane on.
    scene->clearLevels();
    EXPECT_EQ(edit.addScaffoldPlane(shape), -1);
}

TEST_F(EditSupportScaffoldTest, UndoOfAShapeChangeBringsTheOldShapeBack) {
    ASSERT_EQ(edit.addScaffold({10.5f, 0.5f, 0, 1}), 0);
    // Keeps the plane object itself, so the check after the undo can tell the original from a new
    // plane of the same shape.
    const ScaffoldPlanePtr plane = scene->currentLevelPlane();
    ASSERT_EQ(edit.setScaffoldPlaneShape({0, 2, 0, 1}), 0);
    EXPECT_FLOAT_EQ(scene->currentLevelPlane()->rect().thickness, 2);
    edit.undoEdit();
    EXPECT_EQ(scene->currentLevelPlane(), plane);
    EXPECT_FLOAT_EQ(scene->currentLevelPlane()->rect().thickness, 0.5f);
}

TEST_F(EditSupportScaffoldTest, DuplicateCopiesTheChosenLevelUpward) {
    auto draft = std::make_shared<ScaffoldPlane>(200, 200);
    // The top of 20.5 differs from the 10.5 of the scaffold added later, so the heights show which
    // plane set the step.
    draft->setRect({20.5f, 0.5f, 0, 1});
    scene->setTemplatePlane(draft);
    // The base level has no plane: its copy stands on a copy of the draft, at the new floor.
    ASSERT_EQ(edit.duplicateScaffold(0), 0);
    ASSERT_EQ(scene->levels().size(), 2u);
    ASSERT_TRUE(scene->currentLevelPlane());
    // The level must get a plane of its own; sharing the draft would let a change to one show in
    // the other.
    EXPECT_NE(scene->currentLevelPlane(), draft);
    EXPECT_FLOAT_EQ(scene->currentLevelPlane()->rect().top, 0);
    EXPECT_FLOAT_EQ(scene->currentLevelHeight(), 20.5f);
    // Leaves just the base level, so the second half starts from a known stack.
    edit.undoEdit();

    ASSERT_EQ(edit.addScaffold({10.5f, 0.5f, 0, 1}), 0);
    // The new level is the current one, so this model lands on level 1, not beside the cube on the
    // base.
    scene->addModel(boxModel({0, 0, 0}, {1, 1, 1}));
    // Index 0 means the top level, not the base.
    ASSERT_EQ(edit.duplicateScaffold(0), 0);
    ASSERT_EQ(scene->levels().size(), 3u);
    const ScaffoldLevel& copy = scene->levels()[2];
    const ScaffoldLevel& source = scene->levels()[1];
    // The step comes from the draft's top, 20.5, not from the copied level's own shape.
    EXPECT_FLOAT_EQ(copy.height, source.height + 20.5f);
    EXPECT_NE(copy.plane, source.plane);
    ASSERT_EQ(copy.models.size(), 1u);
    // Models are cloned as well, and the clone takes the height of its new level instead of
    // keeping the source's.
    EXPECT_NE(copy.models.front(), source.models.front());
    EXPECT_FLOAT_EQ(copy.models.front()->levelHeight(), copy.height);
}

}  // namespace
