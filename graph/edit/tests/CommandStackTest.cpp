// The undo history: one per scene mode, moves between the lists, ownership and failures.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "EditTestScene.h"

namespace {

using graph::CommandStack;
using graph::Scene;

// Counts its operations in a shared log; can be told to throw from either operation.
struct Log {
    int redos = 0, undos = 0, deleted = 0;
};

// Throws before counting, so a failed operation leaves its counter unchanged. The destructor
// counts too, which lets the tests see when the stack gives up ownership.
class CountingCommand : public graph::Command {
public:
    explicit CountingCommand(Log& log, bool throwOnRedo = false, bool throwOnUndo = false)
        : log_(log), throwOnRedo_(throwOnRedo), throwOnUndo_(throwOnUndo) {}
    ~CountingCommand() override { ++log_.deleted; }
    void redo() override {
        if (throwOnRedo_) throw std::runtime_error("redo failed");
        ++log_.redos;
    }
    void undo() override {
        if (throwOnUndo_) throw std::runtime_error("undo failed");
        ++log_.undos;
    }

private:
    // Held by reference, so the log must live longer than the command.
    Log& log_;
    bool throwOnRedo_, throwOnUndo_;
};

class CommandStackTest : public graph_test::EditTest {
protected:
    CommandStack* stack = CommandStack::instance();
    // Outlives the commands that the tear-down deletes.
    Log log, a, b;
};

TEST_F(CommandStackTest, PushUndoRedoMoveOneCommand) {
    // A null command is refused even with execution requested, and empty lists make undo and redo
    // return false.
    EXPECT_FALSE(stack->push(nullptr, true));
    EXPECT_FALSE(stack->undo());
    EXPECT_FALSE(stack->redo());
    ASSERT_TRUE(stack->push(std::make_unique<CountingCommand>(log), true));
    EXPECT_EQ(log.redos, 1);
    EXPECT_TRUE(stack->canUndo());
    EXPECT_FALSE(stack->canRedo());
    // A raw pointer, because the list keeps ownership; it serves only to compare identity after
    // the moves.
    const graph::Command* pushed = stack->currentPair().undoList.back().get();
    EXPECT_TRUE(stack->undo());
    EXPECT_TRUE(stack->redo());
    EXPECT_TRUE(stack->undo());
    // Undo, redo, undo gives two undos; the redo count of two includes the one that push ran.
    EXPECT_EQ(log.undos, 2);
    EXPECT_EQ(log.redos, 2);
    EXPECT_FALSE(stack->canUndo());
    ASSERT_TRUE(stack->canRedo());
    EXPECT_EQ(stack->currentPair().redoList.back().get(), pushed);  // the same object throughout
    EXPECT_EQ(log.deleted, 0);
}

TEST_F(CommandStackTest, PushDropsTheRedoList) {
    stack->push(std::make_unique<CountingCommand>(a), true);
    // Moves the first command to the redo list, where the next push finds and deletes it.
    stack->undo();
    stack->push(std::make_unique<CountingCommand>(b), true);
    EXPECT_EQ(a.deleted, 1);
    EXPECT_FALSE(stack->canRedo());
}

TEST_F(CommandStackTest, PushWithoutExecuteThenUndoRedoNormally) {
    // With false the command is stored but not run, as for a change that has already been made;
    // the single redo counted below comes from the explicit call.
    stack->push(std::make_unique<CountingCommand>(log), false);
    EXPECT_EQ(log.redos, 0);
    stack->undo();
    stack->redo();
    EXPECT_EQ(log.undos, 1);
    EXPECT_EQ(log.redos, 1);
}

TEST_F(CommandStackTest, OneHistoryPerSceneMode) {
    // The second argument true selects a separate history for the mode.
    scene->setMode(Scene::MODE_SUPPORT, true);
    stack->push(std::make_unique<CountingCommand>(log), true);
    EXPECT_TRUE(stack->canUndo());
    scene->setMode(Scene::MODE_MODEL, true);
    EXPECT_FALSE(stack->canUndo());
    stack->push(std::make_unique<CountingCommand>(log), true);
    stack->clear();  // the model-editing history only
    scene->setMode(Scene::MODE_SUPPORT, true);
    EXPECT_TRUE(stack->canUndo());
    // Both commands share one log, so a count of one shows that clear deleted the model-editing
    // command and left the support one alone.
    EXPECT_EQ(log.deleted, 1);
}

TEST_F(CommandStackTest, WithoutThePerModeSwitchEveryModeSharesTheFirstHistory) {
    stack->push(std::make_unique<CountingCommand>(log), true);
    for (int mode : {Scene::MODE_SUPPORT, Scene::MODE_SCAFFOLD, Scene::MODE_PREVIEW}) {
        // With false the mode changes but the history does not, so the command pushed before the
        // loop stays undoable in each mode.
        scene->setMode(mode, false);
        EXPECT_TRUE(stack->canUndo()) << "mode " << mode;
    }
}

TEST_F(CommandStackTest, NoDepthLimit) {
    for (int i = 0; i < 10000; ++i) stack->push(std::make_unique<CountingCommand>(log), false);
    EXPECT_EQ(stack->currentPair().undoList.size(), 10000u);
    // No deletion after 10000 pushes shows that old commands are not dropped to make room; clear
    // then deletes them all.
    EXPECT_EQ(log.deleted, 0);
    stack->clear();
    EXPECT_EQ(log.deleted, 10000);
}

TEST_F(CommandStackTest, FailingOperationsKeepOrDeleteTheCommand) {
    // A redo that throws inside push reaches the caller, and the command is deleted instead of
    // stored.
    EXPECT_THROW(stack->push(std::make_unique<CountingCommand>(log, true, false), true), std::runtime_error);
    EXPECT_EQ(log.deleted, 1);
    EXPECT_FALSE(stack->canUndo());

    stack->push(std::make_unique<CountingCommand>(log, false, true), true);
    EXPECT_THROW(stack->undo(), std::runtime_error);
    EXPECT_TRUE(stack->canUndo());  // put back where it came from
    EXPECT_FALSE(stack->canRedo());
    // Empties the history so that the next case's canUndo check sees only its own command.
    stack->clear();

    // Pushed without execution because its redo would throw at once; undo then brings it to the
    // redo list, where the failed redo must leave it.
    stack->push(std::make_unique<CountingCommand>(log, true, false), false);
    stack->undo();
    EXPECT_THROW(stack->redo(), std::runtime_error);
    EXPECT_TRUE(stack->canRedo());
    EXPECT_FALSE(stack->canUndo());
}

TEST_F(CommandStackTest, TakeLastAndDeleteAll) {
    CommandStack::CommandList list;
    EXPECT_EQ(CommandStack::takeLast(list), nullptr);
    list.push_back(std::make_unique<CountingCommand>(log));
    list.push_back(std::make_unique<CountingCommand>(log));
    const graph::Command* last = list.back().get();
    // The returned owner is a temporary that dies at the end of this statement, so one deletion is
    // already counted on the next line. The other command stays in the list until deleteAll brings
    // the count to two.
    EXPECT_EQ(CommandStack::takeLast(list).get(), last);
    EXPECT_EQ(log.deleted, 1);
    CommandStack::deleteAll(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(log.deleted, 2);
}

}  // namespace
