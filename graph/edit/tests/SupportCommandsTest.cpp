// The support editor's bookkeeping and the support and scaffold commands: each change, its undo,
// and the editor's lists kept in step.
#include <gtest/gtest.h>

#include "EditTestScene.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "graph/edit/ScaffoldCommands.h"
#include "graph/edit/SupportCommands.h"
#include "graph/edit/SupportEditor.h"

using namespace graph;
using graph_test::boxModel;
using tvmesh::Vec3;

namespace {

SupportEditor* editor() { return SupportEditor::instance(); }

// Sets only the support's link to its model. The model's own list stays unchanged until a test
// calls addSupport or runs a command, and without an owner the model stays null.
SupportPtr support(const ModelPtr& owner = nullptr) {
    auto s = std::make_shared<Support>();
    if (owner) s->setModel(owner.get());
    return s;
}

// Links both ways, since a branch is reached from its root through children() and finds the root
// through its parent. The model is copied from the parent, so a parent without one gives a child
// without one.
SupportPtr child(const SupportPtr& parent) {
    auto c = std::make_shared<Support>();
    c->setParent(parent);
    c->setModel(parent->model());
    parent->addChild(c);
    return c;
}

class SupportCommandsTest : public graph_test::EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        graph_test::resetSupportEditor();
        // The two bottoms differ on purpose, a at z = 1 and b at z = 0, so that a test can tell a
        // height worked out per model from one shared by both.
        a = boxModel({0, 0, 1}, {10, 10, 11});
        b = boxModel({20, 0, 0}, {30, 10, 10});
        scene->addModel(a);
        scene->addModel(b);
    }
    void TearDown() override {
        // The editor is a single shared instance: lists or parameters left in it would reach the
        // next test.
        graph_test::resetSupportEditor();
        EditTest::TearDown();
    }
    // Compares vectors of shared pointers, so the same objects in the same order are required, not
    // merely equal supports.
    static void expectLists(const SupportPtrs& added, const SupportPtrs& removed) {
        SupportPtrs gotAdded, gotRemoved;
        editor()->changes(gotAdded, gotRemoved);
        EXPECT_EQ(gotAdded, added);
        EXPECT_EQ(gotRemoved, removed);
    }
    ModelPtr a, b;
};

// The first call commits p1; the second moves p1 to the working set and commits p2, which leaves
// diameters 1 and 2.
TEST_F(SupportCommandsTest, SetParamsMovesTheCommittedSetToWorking) {
    SupportParams p1, p2;
    p1.postDiameter = 1;
    p2.postDiameter = 2;
    editor()->setParams(p1);
    editor()->setParams(p2);
    EXPECT_EQ(editor()->workingParams.postDiameter, 1);
    EXPECT_EQ(editor()->committedParams.postDiameter, 2);
}

TEST_F(SupportCommandsTest, BookkeepingIsNet) {
    const SupportPtr old = support(a);
    const SupportPtr branch = child(old);
    // Root and branch must hang on the model before beginEdit, or the branch would not count as
    // present at the start when it is removed below.
    a->addSupport(old);
    editor()->beginEdit();
    ASSERT_EQ(editor()->modelBottoms(), (std::vector<float>{1, 0}));

    // Removed and put back: as before.
    editor()->markRemoved({old});
    editor()->markAdded({old});
    expectLists({}, {});
    // A branch of a support present at the start counts as removed.
    editor()->markRemoved({branch});
    expectLists({}, {branch});
    // Made during the edit and removed again: in neither list.
    const SupportPtr fresh = support(a);
    editor()->markAdded({fresh});
    expectLists({fresh}, {branch});
    editor()->markRemoved({fresh});
    expectLists({}, {branch});
}

TEST_F(SupportCommandsTest, UnattachedSupportsBorrowAChildsModelOrAreDropped) {
    editor()->beginEdit();  // the scene shows the editor's list from here on
    const SupportPtr lending = support();
    child(support(a));  // a child elsewhere does not count
    // Built by hand because child() would copy the null model of the lending support, leaving
    // nothing to borrow.
    auto withOwner = std::make_shared<Support>();
    withOwner->setModel(b.get());
    withOwner->setParent(lending);
    lending->addChild(withOwner);
    const SupportPtr orphan = support();
    // This child gets the orphan's null model, so the orphan has a child but still no model to
    // take over.
    child(orphan);
    editor()->addUnattached(lending);
    // Adding the same support again must not make a second entry: the count below is 2, one for
    // each distinct support.
    editor()->addUnattached(lending);
    editor()->addUnattached(orphan);
    EXPECT_EQ(editor()->unattachedSupports().size(), 2u);
    // The orphan is left out of this result only; the scene still shows both free supports.
    EXPECT_EQ(editor()->ownedUnattached(), SupportPtrs{lending});
    EXPECT_EQ(lending->model(), b.get());
    EXPECT_EQ(scene->freeSupports().size(), 2u);
}

TEST_F(SupportCommandsTest, AddAndUndoLeaveModelAndListsAsBefore) {
    editor()->beginEdit();
    const SupportPtr s = support(a);
    // The command's own flag is false, so no lift is asked for; push's true makes it run the
    // command at once.
    ASSERT_TRUE(CommandStack::instance()->push(std::make_unique<SupportAddCommand>(SupportPtrs{s}, false), true));
    EXPECT_EQ(a->supports(), SupportPtrs{s});
    expectLists({s}, {});
    ASSERT_TRUE(CommandStack::instance()->undo());
    EXPECT_TRUE(a->supports().empty());
    // Undo cancels the entry in the added list. The support was not there at the start, so it must
    // not turn up as removed either.
    expectLists({}, {});
}

TEST_F(SupportCommandsTest, ABranchGoesBackUnderItsParent) {
    const SupportPtr root = support(a);
    a->addSupport(root);
    const SupportPtr branch = child(root);
    editor()->beginEdit();
    // The model lists only the root, so removal has to take the branch out of the root's children
    // and undo has to return it there, not to the model's list.
    CommandStack::instance()->push(std::make_unique<SupportRemoveCommand>(SupportPtrs{branch}), true);
    EXPECT_TRUE(root->children().empty());
    EXPECT_EQ(a->supports(), SupportPtrs{root});
    CommandStack::instance()->undo();
    EXPECT_EQ(root->children(), SupportPtrs{branch});
    EXPECT_EQ(a->supports(), SupportPtrs{root});
}

TEST_F(SupportCommandsTest, LiftRaisesEveryModelToTheWorkingLiftHeight) {
    editor()->workingParams.liftHeight = 5;
    // Only a gets a support, yet both models are lifted. The lift height is the target for the
    // bottom, not a distance: a goes from 1 to 5, b from 0 to 5.
    CommandStack::instance()->push(std::make_unique<SupportAddCommand>(SupportPtrs{support(a)}, true), true);
    EXPECT_FLOAT_EQ(a->localBoundingBox().min.z, 5);  // raised by 4
    EXPECT_FLOAT_EQ(b->localBoundingBox().min.z, 5);
    CommandStack::instance()->undo();
    EXPECT_FLOAT_EQ(a->localBoundingBox().min.z, 1);
    EXPECT_FLOAT_EQ(b->localBoundingBox().min.z, 0);
}

TEST_F(SupportCommandsTest, ClearingTwoModelsComesBackWithTheUnattachedAndTheParameters) {
    const SupportPtr sa = support(a), sb = support(b), loose = support();
    a->addSupport(sa);
    b->addSupport(sb);
    // This support has no model, so clearing a and b can reach it only through the editor's list.
    editor()->addUnattached(loose);
    editor()->workingParams.postDiameter = 3;
    CommandStack::instance()->push(std::make_unique<ModelSupportClearCommand>(ModelPtrs{a, b}), true);
    EXPECT_TRUE(a->supports().empty());
    EXPECT_TRUE(b->supports().empty());
    EXPECT_TRUE(editor()->unattachedSupports().empty());
    // Changed after the clear so that undo has something to restore: 3 must come back, not the 7
    // set here.
    editor()->workingParams.postDiameter = 7;
    CommandStack::instance()->undo();
    EXPECT_EQ(a->supports(), SupportPtrs{sa});
    EXPECT_EQ(b->supports(), SupportPtrs{sb});
    EXPECT_EQ(editor()->unattachedSupports(), SupportPtrs{loose});
    EXPECT_EQ(editor()->workingParams.postDiameter, 3);
}

TEST_F(SupportCommandsTest, UnattachedCommandsUseTheEditorList) {
    const SupportPtr loose = support();
    CommandStack::instance()->push(std::make_unique<UnattachedSupportAddCommand>(loose), true);
    EXPECT_EQ(editor()->unattachedSupports(), SupportPtrs{loose});
    CommandStack::instance()->push(std::make_unique<UnattachedSupportRemoveCommand>(SupportPtrs{loose}), true);
    EXPECT_TRUE(editor()->unattachedSupports().empty());
    CommandStack::instance()->undo();
    // The first undo reverses the removal and the second the add, so the list ends empty again.
    CommandStack::instance()->undo();
    EXPECT_TRUE(editor()->unattachedSupports().empty());
}

// --- scaffold commands ---

std::shared_ptr<ScaffoldSupport> column(float height) {
    auto c = std::make_shared<ScaffoldSupport>();
    ScaffoldSupport::Geometry g = ScaffoldSupport::DEFAULT_GEOMETRY;
    // Element 0 is the height; the other elements keep their defaults.
    g[0] = height;
    // Without an OpenGL context the meshes get no display lists; nothing is drawn here.
    c->setGeometry(g);
    return c;
}

// Fills the plane, columns and models with new objects each time, so comparing pointers shows
// which level an object came from.
ScaffoldLevel level(float height) {
    ScaffoldLevel l;
    l.height = height;
    l.plane = std::make_shared<ScaffoldPlane>(100, 100);
    l.columns = {std::make_shared<ScaffoldSupport>()};
    l.models = {boxModel({0, 0, 0}, {1, 1, 1})};
    return l;
}

TEST_F(SupportCommandsTest, RemovingTheMiddleLevelAndUndoingPutsTheSameObjectsBack) {
    scene->insertLevel(level(10), -1);
    scene->insertLevel(level(20), -1);
    // The scene already had one level, so index 1 is the level of height 10. The copy shares its
    // pointers, which lets the checks below demand the same objects, not rebuilt ones.
    const ScaffoldLevel middle = scene->levels()[1];
    CommandStack::instance()->push(std::make_unique<ScaffoldRemoveCommand>(1), true);
    ASSERT_EQ(scene->levels().size(), 2u);
    CommandStack::instance()->undo();
    ASSERT_EQ(scene->levels().size(), 3u);
    EXPECT_EQ(scene->levels()[1].plane, middle.plane);
    EXPECT_EQ(scene->levels()[1].columns, middle.columns);
    EXPECT_EQ(scene->levels()[1].models, middle.models);
}

TEST_F(SupportCommandsTest, UndoOfAnAddRemovesTheLastLevel) {
    CommandStack::instance()->push(std::make_unique<ScaffoldAddCommand>(level(10)), true);
    scene->insertLevel(level(20), -1);  // appended since, outside the history
    // Undo goes by position: the levels are the first one, 10 and 20, and the 20 at the end goes
    // although the command added the 10.
    CommandStack::instance()->undo();
    ASSERT_EQ(scene->levels().size(), 2u);
    EXPECT_EQ(scene->levels().back().height, 10);
}

TEST_F(SupportCommandsTest, PlaneAndColumnCommandsSwapTheCurrentLevelsObjects) {
    scene->insertLevel(level(10), -1);
    const ScaffoldPlanePtr before = scene->currentLevelPlane();
    auto plane = std::make_shared<ScaffoldPlane>(100, 100);
    CommandStack::instance()->push(std::make_unique<ScaffoldInfoAddCommand>(plane), true);
    EXPECT_EQ(scene->currentLevelPlane(), plane);
    CommandStack::instance()->undo();
    EXPECT_EQ(scene->currentLevelPlane(), before);

    const auto columns = scene->currentLevelScaffoldSupports();
    // The command is handed the very objects it takes off the level, and undo must put these same
    // ones back.
    CommandStack::instance()->push(std::make_unique<ScaffoldInfoRemoveCommand>(before, columns), true);
    EXPECT_EQ(scene->currentLevelPlane(), nullptr);
    EXPECT_TRUE(scene->currentLevelScaffoldSupports().empty());
    CommandStack::instance()->undo();
    EXPECT_EQ(scene->currentLevelPlane(), before);
    EXPECT_EQ(scene->currentLevelScaffoldSupports(), columns);
}

TEST_F(SupportCommandsTest, HeightExchangeRunTwiceRestoresTheColumns) {
    const auto c1 = column(10), c2 = column(10);
    auto draft = std::make_shared<ScaffoldPlane>(100, 100);
    draft->setRect({10.5f, 0.5f, 0, 1});
    // The command is given only the columns and the height, so it finds the draft plane through
    // the scene.
    scene->setTemplatePlane(draft);
    ScaffoldInfoUpdateCommand command({c1, c2}, 15);
    command.redo();
    EXPECT_EQ(c1->geometry()[0], 15);
    EXPECT_EQ(c2->geometry()[0], 15);
    EXPECT_EQ(draft->rect().top, 15.5f);
    // Each run exchanges the stored height with the columns' own: the first leaves 15 in the
    // columns and keeps 10, the second swaps them back. The draft's top follows, from 10.5 to 15.5
    // and back.
    command.redo();
    EXPECT_EQ(c1->geometry()[0], 10);
    EXPECT_EQ(draft->rect().top, 10.5f);
}

TEST_F(SupportCommandsTest, UpdateSwapsWholeStacks) {
    auto command = std::make_unique<ScaffoldUpdateCommand>();
    // The two states must be taken on either side of the insertion; taken after it, the before
    // state would hold two levels and undo would change nothing.
    command->setBefore(scene->levels());
    scene->insertLevel(level(10), -1);
    command->setAfter(scene->levels());
    // The level is already inserted, so push gets false and only records the command; running it
    // is left to redo.
    CommandStack::instance()->push(std::move(command), false);
    CommandStack::instance()->undo();
    EXPECT_EQ(scene->levels().size(), 1u);
    CommandStack::instance()->redo();
    EXPECT_EQ(scene->levels().size(), 2u);
}

}  // namespace
