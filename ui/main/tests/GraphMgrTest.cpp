// The gateway's own rules on the real scene: which change signals each operation emits, in which
// order, and when it emits none.
#include <cmath>
#include <functional>

#include "GatewayTestKit.h"

namespace {

using Signals = QStringList;
// The tests compare these texts with the recorded log as whole lists, so spelling, order and
// repeats all count.
const QString kMoved = "pickedModelMoved", kRotated = "pickedModelRotated", kScaled = "pickedModelScaled",
              kState = "projStateUpdated", kScene = "sceneUpdated", kCount = "modelCntChanged",
              kPicked = "pickedModelChanged";

class GraphMgrRules : public GatewayTest {
protected:
    // One cube on the plate, picked.
    void pickedCube() {
        ASSERT_EQ("finished", outcome(load({dataFile("mesh/openscad-cube.stl")})));
        gateway().pickAll();
        // A count of exactly one also shows that no model from an earlier row is still on the
        // plate, since pickAll would have picked it too.
        ASSERT_EQ(1, gateway().pickedCount());
        // Loading and picking may signal as well; the log starts empty here so that a row sees
        // only its own edit.
        log->names.clear();
    }
};

TEST_F(GraphMgrRules, EditCommandsOnThePickedModelSayWhatChanged) {
    struct Row {
        const char* name;
        std::function<void(GraphMgr&)> edit;
        Signals emitted;
    };
    // A row that makes two calls lists the signals of both. For "undo", the first three names come
    // from the scaling and the last five from undoEdit. A rotation reports a move and a scaling
    // too, while a mirror reports neither.
    const Row rows[] = {
        {"move", [](GraphMgr& g) { g.movePickedModel(5, 0, 0); }, {kMoved, kState, kScene}},
        {"centre", [](GraphMgr& g) { g.movePickedModel(5, 0, 0), g.centerPickedModel(); },
         {kMoved, kState, kScene, kMoved, kState, kScene}},
        {"rotate", [](GraphMgr& g) { g.rotatePickedModel(0, 0, 1, 30); }, {kMoved, kRotated, kScaled, kState, kScene}},
        {"scale", [](GraphMgr& g) { g.scalePickedModel(2, 2, 2); }, {kScaled, kState, kScene}},
        {"mirror", [](GraphMgr& g) { g.mirrorPickedModel(0); }, {kState, kScene}},
        {"duplicate", [](GraphMgr& g) { g.duplicatePickedModel(); }, {kCount, kState, kScene}},
        {"delete", [](GraphMgr& g) { g.deletePickedModel(); }, {kCount, kPicked, kState, kScene}},
        {"undo", [](GraphMgr& g) { g.scalePickedModel(2, 2, 2), g.undoEdit(); },
         {kScaled, kState, kScene, kPicked, "pickedSupportChanged", kState, "undoRedoEdit", kScene}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh cube, because the edits before it may have deleted, duplicated or
        // reshaped the last one.
        pickedCube();
        row.edit(gateway());
        EXPECT_EQ(row.emitted, log->names);
        gateway().newProj();
    }
}

TEST_F(GraphMgrRules, NothingToDoEmitsNothing) {
    struct Row {
        const char* name;
        std::function<void(GraphMgr&)> call;
    };
    // These rows rely on the fixture's starting state: no history, nothing picked and scene mode
    // 0. The first three also check that the refused call returns false.
    const Row rows[] = {
        {"undo with an empty history", [](GraphMgr& g) { EXPECT_FALSE(g.undoEdit()); }},
        {"redo with an empty history", [](GraphMgr& g) { EXPECT_FALSE(g.redoEdit()); }},
        {"move with nothing picked", [](GraphMgr& g) { EXPECT_FALSE(g.movePickedModel(1, 0, 0)); }},
        {"clear an empty pick", [](GraphMgr& g) { g.clearPicked(); }},
        {"scene mode unchanged", [](GraphMgr& g) { g.setSceneMode(0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log->names.clear();
        row.call(gateway());
        EXPECT_EQ(Signals(), log->names);
    }
}

// Calls that change only what the scene draws still have the view redraw it.
TEST_F(GraphMgrRules, DrawingOnlyCallsRedraw) {
    struct Row {
        const char* name;
        std::function<void(GraphMgr&)> call;
    };
    // The order matters a little: the stops are set while the colours are still on from the row
    // before.
    const Row rows[] = {
        {"preview layer", [](GraphMgr& g) { g.setPreviewLayer(3); }},
        {"height line", [](GraphMgr& g) { g.setHeightLine(5, 1, 0, 0); }},
        {"layer height colours on", [](GraphMgr& g) { g.setShowLayerHeights(true); }},
        {"layer height stops", [](GraphMgr& g) { g.setLayerHeights({{1.0F, 0.0F}, {0.5F, 0.5F}, {1.0F, 1.0F}}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log->names.clear();
        row.call(gateway());
        // Exactly one redraw and no projStateUpdated: these calls do not count as edits of the
        // project.
        EXPECT_EQ(Signals({kScene}), log->names);
    }
    gateway().setShowLayerHeights(false);
}

TEST_F(GraphMgrRules, OverhangAngleRedrawsOnlyWhenItChanges) {
    // This brings the angle to 50 whatever it was before, so the second call is certain to change
    // nothing.
    gateway().setOverhangAngle(50);
    log->names.clear();
    gateway().setOverhangAngle(50);
    EXPECT_EQ(Signals(), log->names);
    // NaN compares unequal even to itself, so the second call counts as a change too and the two
    // calls give two redraws.
    gateway().setOverhangAngle(NAN);
    gateway().setOverhangAngle(NAN);
    EXPECT_EQ(Signals({kScene, kScene}), log->names);
    // Puts an ordinary number back, so that NaN does not stay behind as the angle.
    gateway().setOverhangAngle(45);
}

TEST_F(GraphMgrRules, ToolDragsSignalWhateverTheDragDid) {
    struct Row {
        int tool;
        Signals emitted;
    };
    // Tool 2 reports no move, unlike rotatePickedModel, which starts with one. Tool 0 adds no
    // signal of its own to the two that every row ends with.
    for (const Row& row : {Row{1, {kMoved, kState, kScene}}, Row{2, {kRotated, kScaled, kState, kScene}},
                           Row{3, {kScaled, kState, kScene}}, Row{0, {kState, kScene}}}) {
        SCOPED_TRACE(row.tool);
        gateway().setEditTool(row.tool);
        // Cleared after the tool is chosen, so that only the drag's signals are compared.
        log->names.clear();
        // Nothing is picked, so nothing moves.
        gateway().dragTool(10, 10, false);
        EXPECT_EQ(row.emitted, log->names);
    }
    gateway().setEditTool(0);
}

TEST_F(GraphMgrRules, LeavingThePreviewDropsItBeforeSaying) {
    ASSERT_EQ("finished", outcome(load({dataFile("gcode/prusa-box.gx")})));
    // Lets events still queued after the load run before the scene mode is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(1, gateway().sceneMode());
    ASSERT_GT(gateway().previewLayerCount(), 0);
    // No layer count is -1, so the final check for 0 also fails if the signal never comes.
    int layersAtSignal = -1;
    QObject::connect(&gateway(), &GraphMgr::projStateUpdated, log.get(),
                     [&] { layersAtSignal = gateway().previewLayerCount(); });
    log->names.clear();
    // The scene is already in mode 1, so this call must stay silent.
    gateway().setSceneMode(1);
    EXPECT_EQ(Signals(), log->names);
    gateway().setSceneMode(0);
    EXPECT_EQ(Signals({kState}), log->names);
    // The slot read the count while the signal was being emitted, so 0 means that the layers were
    // gone before listeners heard of the change.
    EXPECT_EQ(0, layersAtSignal);
}

TEST_F(GraphMgrRules, ACentredModelOnThePlatformIsPlacedEvenWhenTooLarge) {
    ASSERT_EQ("finished", outcome(load({dataFile("mesh/openscad-cube.stl")})));
    gateway().pickAll();
    graph::ModelPtrs models;
    gateway().pickedModels(models);
    // Forty times the width and depth makes the cube larger than the volume, while its height
    // stays as it was.
    ASSERT_TRUE(gateway().scalePickedModel(40, 40, 1));
    ASSERT_TRUE(gateway().centerAndDropModels(models));
    EXPECT_TRUE(gateway().modelsPlaced(models));
    // The same model passes modelsPlaced and fails here: allModelsPlaced does not excuse a centred
    // model for its size.
    EXPECT_FALSE(gateway().allModelsPlaced());
    // Off the centre and larger than the volume: not placed.
    ASSERT_TRUE(gateway().movePickedModel(20, 0, 0));
    EXPECT_FALSE(gateway().modelsPlaced(models));
}

TEST_F(GraphMgrRules, ModelColoursPerExtruder) {
    EXPECT_EQ(QColor(127, 127, 127, 255), gateway().color(2));
    EXPECT_EQ(QColor(0, 76, 63, 255), gateway().color(1));
}

}  // namespace
