// The scene's input rules on the real gateway: which gesture a drag becomes in each UI state,
// what a click and a Ctrl-click pick, and what a drag cut short by a focus change leaves behind.
// Every gesture is real mouse input sent to the view's viewport.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QSignalSpy>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "ViewTestKit.h"
#include "app/SceneTasks.h"
#include "app/MachineTable.h"
#include "app/WaitFlag.h"
#include "graph/Scene.h"
#include "graph/Support.h"

namespace {

enum class Effect { Nothing, Gizmo, Pan, Turn, RubberBand, CutLine, TreeSupport };

std::string nameOf(Effect e) {
    switch (e) {
        case Effect::Nothing: return "nothing";
        case Effect::Gizmo: return "gizmo drag";
        case Effect::Pan: return "pan";
        case Effect::Turn: return "turn and tilt";
        case Effect::RubberBand: return "rubber band";
        case Effect::CutLine: return "cut line";
        case Effect::TreeSupport: return "tree support";
    }
    return "?";
}

// The UI state a drag starts in.
struct DragState {
    int uiMode = 0;
    int editMode = 5;  // model edit mode
    int rotateMode = 0;
    int cutMode = 0;
    int supportMode = 0;
    int supportType = 0;  // 0 tree-like, 1 line
    bool picked = false;
};

DragState modelEditing(int editMode, bool picked, int rotateMode = 0, int cutMode = 0) {
    DragState s;
    s.editMode = editMode;
    s.picked = picked;
    s.rotateMode = rotateMode;
    s.cutMode = cutMode;
    return s;
}

DragState uiMode(int mode) {
    DragState s;
    s.uiMode = mode;
    return s;
}

DragState supportEditing(int supportMode, int supportType) {
    DragState s;
    s.uiMode = 2;
    s.supportMode = supportMode;
    s.supportType = supportType;
    return s;
}

DragState picked(DragState s) {
    s.picked = true;
    return s;
}

// Moves of a drag.
constexpr int kSteps = 4;

// Whether the second picture shows a support being drawn out: pure red (refused so far) or pure
// green pixels that the first does not have. The overlay's line and band are blue.
bool previewDrawn(const QImage& before, const QImage& during) {
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb c = during.pixel(x, y);
            const bool red = qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80;
            const bool green = qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100;
            if ((red || green) && colourDiffers(c, before.pixel(x, y))) return true;
        }
    return false;
}

// Where a drag starts: on the model, or beside it (then it ends beyond the model's other corner,
// so that a rubber band encloses the model).
enum class Start { OnModel, Beside };

class GraphicsSceneTest : public ViewTest {
protected:
    // The gamma model: an arm that overhangs, so that it takes supports.
    void loadGamma() { loadModel("mesh/openscad-gamma.stl"); }

    // Generates supports under the gamma's arm.
    void generateSupports() {
        UiStateMgr::instance().setUiMode(2, nullptr);
        TaskGenSupport::instance().setParams(MachineTable::instance().supportDefaults, false);
        TaskRecorder recorder;
        const QStringList events = recorder.run(TaskGenSupport::instance());
        ASSERT_EQ("finished", events.value(events.size() - 2));
        QCoreApplication::processEvents();
        ASSERT_GT(graph().totalSupportCount(), 0);
        graph().clearUndo();
        UiStateMgr::instance().setUiMode(0, nullptr);
        graph().clearUndo();
    }

    // The gamma lifted 80 mm and seen from the front in the given support editing state: the
    // underside of its arm, a face that looks down, shows from below. The picture, and a pixel of
    // the underside.
    void showArmUnderside(const DragState& state, QImage& picture, QPoint& underside) {
        loadGamma();
        graph().pickAll();
        graph().movePickedModel(0, 0, 80);
        graph().clearPicked();
        applyState(state);
        graph().setFrontView();
        picture = viewFrame();
        // The arm lies in the upper half; the lowest dark grey pixel of a column through it is on
        // its underside.
        const int x = kViewWidth / 2 + 10;
        int lowest = -1;
        for (int y = 0; y < picture.height() / 2; ++y) {
            const QRgb c = picture.pixel(x, y);
            if (qRed(c) < 150 && std::abs(qRed(c) - qGreen(c)) < 20 && std::abs(qRed(c) - qBlue(c)) < 20) lowest = y;
        }
        ASSERT_GE(lowest, 0);
        underside = QPoint(x, lowest - 1);
    }

    void applyState(const DragState& s) {
        UiStateMgr& ui = UiStateMgr::instance();
        resetUiState();
        ConfigMgr::instance().support.type = s.supportType;
        if (s.picked) graph().pickAll();
        else graph().clearPicked();
        ui.setModelEditMode(s.editMode, nullptr);
        ui.setModelRotateMode(s.rotateMode, nullptr);
        ui.setModelCutMode(s.cutMode, nullptr);
        ui.setUiMode(s.uiMode, nullptr);
        ui.setSupportEditMode(s.supportMode, nullptr);
        graph().clearUndo();
        graph().setHomeView();
        leaveHover();
    }

    // A move without buttons far from everything: no hover highlight is left.
    static void leaveHover() { mouseMove(QPoint(1, 1), Qt::NoButton); }

    std::pair<QPoint, QPoint> gesture(Start start) const {
        if (start == Start::OnModel) return {modelCentre, modelCentre + QPoint(30, 12)};
        return {modelRect.bottomLeft() + QPoint(-20, 20), modelRect.topRight() + QPoint(20, -20)};
    }

    // The picture that the camera calls of a pan or a turn over the drag's steps would give.
    QImage cameraReference(Effect kind, const QPoint& from, const QPoint& to, int steps = kSteps) {
        homeFrame();
        QPoint q = viewPointOf(from);
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = viewPointOf(from + (to - from) * i / steps);
            if (kind == Effect::Pan) {
                graph().panView(p.x(), p.y(), q.x(), q.y());
            } else {
                graph().rotateViewZ(static_cast<float>(p.x() - q.x()));
                graph().tiltView(static_cast<float>(q.y() - p.y()));
            }
            q = p;
        }
        return viewFrame();
    }

    // Drags as the row says and tells what came of it: the effect, or a description of an
    // unexpected mixture.
    std::string dragEffect(const DragState& state, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                           Start start) {
        applyState(state);
        const SceneBox box = sceneBox();
        const int supports = graph().totalSupportCount();
        QSignalSpy cutSpy(&graph(), &GraphMgr::cutPosChanged);
        QSignalSpy modelPickSpy(&graph(), &GraphMgr::pickedModelChanged);
        QSignalSpy supportPickSpy(&graph(), &GraphMgr::pickedSupportChanged);
        const QImage before = viewFrame();

        const auto [from, to] = gesture(start);
        mousePress(from, button, modifiers);
        for (int i = 1; i <= kSteps; ++i) mouseMove(from + (to - from) * i / kSteps, button, modifiers);
        const bool preview = previewDrawn(before, viewFrame());
        mouseRelease(to, button, modifiers);

        const bool modelChanged = !(sceneBox() == box);
        const int added = graph().totalSupportCount() - supports;
        const bool picks = modelPickSpy.count() + supportPickSpy.count() > 0;
        const bool cut = cutSpy.count() > 0;
        const int steps = undoAll();
        // Back to the row's picks, no cut plane and no hover: only the camera can still differ.
        if (state.picked) graph().pickAll();
        else graph().clearPicked();
        graph().clearPickedSupports();
        graph().hideCutPlane();
        leaveHover();
        const QImage after = viewFrame();
        Effect camera = Effect::Nothing;
        if (!samePicture(before, after)) {
            camera = samePicture(after, cameraReference(Effect::Pan, from, to))    ? Effect::Pan
                     : samePicture(after, cameraReference(Effect::Turn, from, to)) ? Effect::Turn
                                                                                   : Effect::Gizmo;
        }
        graph().setHomeView();

        const bool quiet = !modelChanged && steps == 0 && added == 0;
        if (camera == Effect::Gizmo) return "an unknown camera change";
        if (camera != Effect::Nothing) return quiet ? nameOf(camera) : nameOf(camera) + " with an edit";
        if (modelChanged && steps == 1 && added == 0) return nameOf(Effect::Gizmo);
        if (cut && quiet) return nameOf(Effect::CutLine);
        if (picks && quiet) return nameOf(Effect::RubberBand);
        if (preview && quiet) return nameOf(Effect::TreeSupport);
        if (quiet && !cut) return nameOf(Effect::Nothing);
        return "model changed " + std::to_string(modelChanged) + ", undo steps " + std::to_string(steps) +
               ", supports added " + std::to_string(added) + ", cut " + std::to_string(cut);
    }
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

TEST_F(GraphicsSceneTest, EachDragBecomesTheGestureOfItsState) {
    loadGamma();
    generateSupports();
    struct Row {
        const char* name;
        DragState state;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        Start start;
        Effect expected;
    };
    const Row rows[] = {
        {"move tool, picked: left", modelEditing(0, true), Qt::LeftButton, kNone, Start::OnModel, Effect::Gizmo},
        {"move tool, picked: Shift left", modelEditing(0, true), Qt::LeftButton, kShift, Start::OnModel, Effect::Gizmo},
        {"move tool, picked: Ctrl left", modelEditing(0, true), Qt::LeftButton, kCtrl, Start::Beside, Effect::RubberBand},
        {"scale tool, picked: left", modelEditing(2, true), Qt::LeftButton, kNone, Start::OnModel, Effect::Gizmo},
        {"move tool, nothing picked: left", modelEditing(0, false), Qt::LeftButton, kNone, Start::Beside, Effect::Nothing},
        {"move tool, nothing picked: Shift left", modelEditing(0, false), Qt::LeftButton, kShift, Start::Beside,
         Effect::Nothing},
        {"rotate tool, nothing picked: left", modelEditing(1, false), Qt::LeftButton, kNone, Start::Beside,
         Effect::Nothing},
        {"move tool, nothing picked: Ctrl left", modelEditing(0, false), Qt::LeftButton, kCtrl, Start::Beside,
         Effect::RubberBand},
        {"cut drawn, picked: left", modelEditing(3, true), Qt::LeftButton, kNone, Start::Beside, Effect::CutLine},
        {"cut drawn, picked: Shift left", modelEditing(3, true), Qt::LeftButton, kShift, Start::Beside, Effect::CutLine},
        {"cut drawn, picked: Ctrl left", modelEditing(3, true), Qt::LeftButton, kCtrl, Start::Beside, Effect::RubberBand},
        {"cut drawn, nothing picked: left", modelEditing(3, false), Qt::LeftButton, kNone, Start::Beside, Effect::Nothing},
        {"cut drawn, nothing picked: Shift left", modelEditing(3, false), Qt::LeftButton, kShift, Start::Beside,
         Effect::Nothing},
        {"surface to platform: left", modelEditing(1, true, 1), Qt::LeftButton, kNone, Start::Beside, Effect::Pan},
        {"surface to platform: Shift left", modelEditing(1, true, 1), Qt::LeftButton, kShift, Start::Beside,
         Effect::Turn},
        {"cut along Z: left", modelEditing(3, false, 0, 3), Qt::LeftButton, kNone, Start::Beside, Effect::Pan},
        {"extruder panel: left", modelEditing(4, false), Qt::LeftButton, kNone, Start::Beside, Effect::Pan},
        {"no panel: left", modelEditing(5, false), Qt::LeftButton, kNone, Start::Beside, Effect::Pan},
        {"no panel: Shift left", modelEditing(5, false), Qt::LeftButton, kShift, Start::Beside, Effect::Turn},
        {"no panel: Ctrl left", modelEditing(5, false), Qt::LeftButton, kCtrl, Start::Beside, Effect::RubberBand},
        // Ctrl and Shift together count as neither.
        {"no panel: Ctrl and Shift left", modelEditing(5, false), Qt::LeftButton, kCtrl | kShift, Start::Beside,
         Effect::Pan},
        {"preview: left", uiMode(1), Qt::LeftButton, kNone, Start::Beside, Effect::Pan},
        {"preview: Shift left", uiMode(1), Qt::LeftButton, kShift, Start::Beside, Effect::Turn},
        {"preview: Ctrl left", uiMode(1), Qt::LeftButton, kCtrl, Start::Beside, Effect::Pan},
        {"support delete: left", supportEditing(1, 0), Qt::LeftButton, kNone, Start::Beside, Effect::Pan},
        {"support delete: Shift left", supportEditing(1, 0), Qt::LeftButton, kShift, Start::Beside, Effect::Turn},
        {"support delete: Ctrl left", supportEditing(1, 0), Qt::LeftButton, kCtrl, Start::Beside, Effect::RubberBand},
        {"line support add: left", supportEditing(0, 1), Qt::LeftButton, kNone, Start::Beside, Effect::Pan},
        {"line support add: Shift left", supportEditing(0, 1), Qt::LeftButton, kShift, Start::Beside, Effect::Turn},
        {"line support add: Ctrl left", supportEditing(0, 1), Qt::LeftButton, kCtrl, Start::Beside, Effect::Pan},
        {"tree support add: left", supportEditing(0, 0), Qt::LeftButton, kNone, Start::OnModel, Effect::TreeSupport},
        {"tree support add: Shift left", supportEditing(0, 0), Qt::LeftButton, kShift, Start::OnModel,
         Effect::TreeSupport},
        {"tree support add: Ctrl left", supportEditing(0, 0), Qt::LeftButton, kCtrl, Start::OnModel,
         Effect::TreeSupport},
        {"support select: left", supportEditing(2, 0), Qt::LeftButton, kNone, Start::Beside, Effect::Pan},
        {"support select: Ctrl left", supportEditing(2, 0), Qt::LeftButton, kCtrl, Start::Beside, Effect::Pan},
        {"layer heights: left", uiMode(3), Qt::LeftButton, kNone, Start::Beside, Effect::Pan},
        {"layer heights: Shift left", uiMode(3), Qt::LeftButton, kShift, Start::Beside, Effect::Turn},
        {"layer heights: Ctrl left", uiMode(3), Qt::LeftButton, kCtrl, Start::Beside, Effect::Pan},
        // The other buttons navigate in every state.
        {"move tool, picked: right", modelEditing(0, true), Qt::RightButton, kNone, Start::OnModel, Effect::Turn},
        {"move tool, picked: Shift right", modelEditing(0, true), Qt::RightButton, kShift, Start::OnModel, Effect::Pan},
        {"move tool, picked: middle", modelEditing(0, true), Qt::MiddleButton, kNone, Start::OnModel, Effect::Pan},
        {"preview: right", uiMode(1), Qt::RightButton, kNone, Start::Beside, Effect::Turn},
        {"preview: middle", uiMode(1), Qt::MiddleButton, kNone, Start::Beside, Effect::Pan},
        {"tree support add: right", supportEditing(0, 0), Qt::RightButton, kNone, Start::Beside, Effect::Turn},
        {"tree support add: Shift right", supportEditing(0, 0), Qt::RightButton, kShift, Start::Beside, Effect::Pan},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(nameOf(row.expected), dragEffect(row.state, row.button, row.modifiers, row.start));
    }
}

}  // namespace

namespace {

TEST_F(GraphicsSceneTest, ClicksPickAndCtrlClicksToggle) {
    loadGamma();
    const QPoint empty = modelRect.bottomLeft() + QPoint(-30, 30);
    struct Row {
        const char* name;
        DragState state;
        bool onModel;
        Qt::KeyboardModifiers modifiers;
        int pickedAfter;
    };
    const Row rows[] = {
        {"a click on the model picks it", modelEditing(5, false), true, kNone, 1},
        {"a click on the picked model keeps it", modelEditing(5, true), true, kNone, 1},
        {"a click on empty space clears the selection", modelEditing(5, true), false, kNone, 0},
        {"a Ctrl-click on empty space keeps the selection", modelEditing(5, true), false, kCtrl, 1},
        {"a Ctrl-click on the picked model unpicks it", modelEditing(5, true), true, kCtrl, 0},
        {"a Ctrl-click on an unpicked model picks it", modelEditing(5, false), true, kCtrl, 1},
        {"Ctrl and Shift together are no Ctrl", modelEditing(5, true), false, kCtrl | kShift, 0},
        {"support select: a click on the model picks it", supportEditing(2, 0), true, kNone, 1},
        {"support select: a click on empty space clears", picked(supportEditing(2, 0)), false, kNone, 0},
        {"support select: a Ctrl-click on empty space clears as well", picked(supportEditing(2, 0)), false, kCtrl, 0},
        {"preview: a click changes nothing", picked(uiMode(1)), false, kNone, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        applyState(row.state);
        mouseClick(row.onModel ? modelCentre : empty, row.modifiers);
        EXPECT_EQ(row.pickedAfter, graph().pickedCount());
        EXPECT_EQ(0, undoAll());
    }
}

}  // namespace

namespace {

// A left drag that goes away and comes back to its press point before the release.
void dragThereAndBack(const QPoint& from, const QPoint& away, Qt::KeyboardModifiers modifiers) {
    mousePress(from, Qt::LeftButton, modifiers);
    mouseMove(away, Qt::LeftButton, modifiers);
    mouseMove(from, Qt::LeftButton, modifiers);
    mouseRelease(from, Qt::LeftButton, modifiers);
}

TEST_F(GraphicsSceneTest, AShapeThatEndsWhereItStartedDoesNothing) {
    loadGamma();
    const QPoint start = modelRect.bottomLeft() + QPoint(-20, 20);
    const QPoint across = modelRect.topRight() + QPoint(20, -20);
    QSignalSpy cut(&graph(), &GraphMgr::cutPosChanged);
    QSignalSpy picks(&graph(), &GraphMgr::pickedModelChanged);

    // A Ctrl drag back to its start: a rubber band of no extent, and no click that clears.
    applyState(modelEditing(5, true));
    picks.clear();
    dragThereAndBack(start, across, kCtrl);
    EXPECT_EQ(1, graph().pickedCount());
    EXPECT_EQ(0, picks.count());

    // A cut line of no length sets no plane. Its release on the press point counts as a click
    // beside the model, which clears the selection.
    applyState(modelEditing(3, true));
    cut.clear();
    dragThereAndBack(start, across, kNone);
    EXPECT_EQ(0, cut.count());
    EXPECT_EQ(0, graph().pickedCount());

    // The same line drawn across sets one.
    graph().pickAll();
    mouseDrag(start, across, Qt::LeftButton);
    EXPECT_EQ(1, cut.count());
}

TEST_F(GraphicsSceneTest, FocusLostDuringADragEndsItOnce) {
    loadGamma();
    const QPoint start = modelRect.bottomLeft() + QPoint(-20, 20);
    const QPoint across = modelRect.topRight() + QPoint(20, -20);
    const auto loseFocus = [] {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(testView, &out);
    };

    // A gizmo drag becomes its one undo step at the focus change; the late release adds none.
    applyState(modelEditing(0, true));
    const SceneBox box = sceneBox();
    mousePress(modelCentre, Qt::LeftButton);
    mouseMove(modelCentre + QPoint(15, 5), Qt::LeftButton);
    mouseMove(modelCentre + QPoint(30, 10), Qt::LeftButton);
    loseFocus();
    EXPECT_FALSE(sceneBox() == box);
    mouseRelease(modelCentre + QPoint(30, 10), Qt::LeftButton);
    EXPECT_EQ(1, undoAll());
    EXPECT_TRUE(sceneBox() == box);

    // A rubber band and a cut line are dropped.
    struct Row {
        const char* name;
        DragState state;
        Qt::KeyboardModifiers modifiers;
    };
    const Row rows[] = {
        {"rubber band", modelEditing(5, false), kCtrl},
        {"cut line", modelEditing(3, true), kNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        applyState(row.state);
        QSignalSpy cut(&graph(), &GraphMgr::cutPosChanged);
        QSignalSpy picks(&graph(), &GraphMgr::pickedModelChanged);
        mousePress(start, Qt::LeftButton, row.modifiers);
        mouseMove((start + across) / 2, Qt::LeftButton, row.modifiers);
        mouseMove(across, Qt::LeftButton, row.modifiers);
        loseFocus();
        mouseRelease(across, Qt::LeftButton, row.modifiers);
        EXPECT_EQ(0, cut.count());
        EXPECT_EQ(0, picks.count());
        EXPECT_EQ(row.state.picked ? 1 : 0, graph().pickedCount());
    }
}

TEST_F(GraphicsSceneTest, APressOnTheCutPlaneDragsThePlane) {
    loadGamma();
    applyState(modelEditing(3, true, 0, 3));
    // The cut panel shows a plane across Z through the picked model.
    const QImage hidden = viewFrame();
    graph().showCutPlane(3);
    const float before = graph().cutPlane();
    const QImage shown = viewFrame();
    const QPoint onPlane = centralChangedPixel(hidden, shown);
    QSignalSpy cut(&graph(), &GraphMgr::cutPosChanged);
    mouseDrag(onPlane, onPlane + QPoint(0, -30), Qt::LeftButton);
    EXPECT_GT(cut.count(), 0);
    EXPECT_NE(before, graph().cutPlane());
    // Neither the camera nor the model moved: without the plane the picture is as before.
    graph().hideCutPlane();
    leaveHover();
    EXPECT_TRUE(samePicture(hidden, viewFrame()));
    EXPECT_EQ(0, undoAll());
}

}  // namespace

namespace {

TEST_F(GraphicsSceneTest, SupportsArePlacedDrawnOutAndClickedAway) {
    QImage bare;
    QPoint underside;
    ASSERT_NO_FATAL_FAILURE(showArmUnderside(supportEditing(0, 0), bare, underside));
    // Straight below the arm on the plate, in this view.
    const QPoint onPlate = underside + QPoint(0, 140);

    // A tree support dragged down from the underside: added at the release, after a single move.
    mousePress(underside, Qt::LeftButton);
    mouseMove(onPlate, Qt::LeftButton);
    mouseRelease(onPlate, Qt::LeftButton);
    EXPECT_EQ(1, graph().totalSupportCount());
    EXPECT_EQ(1, undoAll());
    EXPECT_EQ(0, graph().totalSupportCount());

    // While a job runs no support is drawn out, and the drag does not turn the camera either.
    leaveHover();
    {
        TaskRecorder recorder;
        WaitFlag release(false);
        TestJob job;
        job.body = [&release](TestJob&) {
            while (!release.get()) release.waitSet(100);
        };
        ASSERT_TRUE(TaskMgr::instance().addTask(&job));
        mouseDrag(underside, onPlate, Qt::LeftButton);
        mouseClick(underside);
        release.set(true);
        recorder.waitStoped();
    }
    EXPECT_EQ(0, graph().totalSupportCount());
    leaveHover();
    EXPECT_TRUE(samePicture(bare, viewFrame()));

    // With line supports a click on the underside places one.
    ConfigMgr::instance().support.type = 1;
    mouseClick(underside);
    EXPECT_EQ(1, graph().totalSupportCount());
    leaveHover();
    // The support hangs below the clicked point.
    const QImage withSupport = viewFrame();
    QPoint placed;
    for (int y = underside.y() + 10; y < onPlate.y() && placed.isNull(); ++y)
        if (colourDiffers(bare.pixel(underside.x(), y), withSupport.pixel(underside.x(), y))) placed = QPoint(underside.x(), y + 5);
    ASSERT_FALSE(placed.isNull());
    graph().clearUndo();

    // A click in delete mode removes the support under the cursor.
    UiStateMgr::instance().setSupportEditMode(1, nullptr);
    mouseClick(placed);
    EXPECT_EQ(0, graph().totalSupportCount());
    EXPECT_EQ(1, undoAll());
}

}  // namespace

namespace {

TEST_F(GraphicsSceneTest, ADoubleClickLaysAFaceFlatUnlessTheModelCarriesSupports) {
    loadGamma();
    applyState(modelEditing(1, true, 1));
    const SceneBox box = sceneBox();
    mouseDoubleClick(modelCentre);
    EXPECT_TRUE(MsgBox::asked().empty());
    EXPECT_FALSE(sceneBox() == box);
    EXPECT_EQ(1, undoAll());
    EXPECT_TRUE(sceneBox() == box);

    generateSupports();
    applyState(modelEditing(1, true, 1));
    mouseDoubleClick(modelCentre);
    ASSERT_EQ(1u, MsgBox::asked().size());
    const MsgBox::Asked& asked = MsgBox::asked().front();
    EXPECT_EQ(QMessageBox::Warning, asked.icon);
    EXPECT_EQ(UiTextTable::text(35), asked.title);
    EXPECT_EQ(QStringLiteral("Modle with supports cannot support function of Surface to Platform."), asked.text);
    EXPECT_EQ(QMessageBox::StandardButtons(QMessageBox::Ok), asked.buttons);
    EXPECT_TRUE(sceneBox() == box);
    EXPECT_EQ(0, undoAll());
}

TEST_F(GraphicsSceneTest, ADoubleClickOnAWallOfTheBuildVolumeTurnsTheCameraToIt) {
    loadGamma();
    // Inside the volume's outline, above the model: its back wall.
    const QPoint wall(modelRect.center().x(), modelRect.top() - 60);
    struct Row {
        const char* name;
        DragState state;
        QPoint at;
        bool turned;
    };
    const Row rows[] = {
        {"on the wall", modelEditing(5, false), wall, true},
        {"on the model, which the press picked", modelEditing(5, false), QPoint(), false},
        {"on the wall in preview", uiMode(1), wall, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        applyState(row.state);
        const QImage home = viewFrame();
        mouseDoubleClick(row.at.isNull() ? modelCentre : row.at);
        graph().clearPicked();
        leaveHover();
        EXPECT_EQ(row.turned, !samePicture(home, viewFrame()));
    }
}

TEST_F(GraphicsSceneTest, TheControlKeyDropsTheSupportPreview) {
    QImage bare;
    QPoint underside;
    ASSERT_NO_FATAL_FAILURE(showArmUnderside(supportEditing(0, 1), bare, underside));
    // Hovering with line supports previews the support that a click would place.
    mouseMove(underside, Qt::NoButton);
    EXPECT_TRUE(previewDrawn(bare, viewFrame()));
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(testView->viewport(), &ctrl);
    EXPECT_FALSE(previewDrawn(bare, viewFrame()));
    EXPECT_EQ(0, graph().totalSupportCount());
}

}  // namespace

namespace {

TEST_F(GraphicsSceneTest, TheRubberBandIsDrawnOverTheScene) {
    loadGamma();
    applyState(modelEditing(5, false));
    const QPoint start = modelRect.bottomLeft() + QPoint(-20, 20);
    const QPoint across = modelRect.topRight() + QPoint(20, -20);
    const QImage before = viewFrame();
    mousePress(start, Qt::LeftButton, kCtrl);
    mouseMove(across, Qt::LeftButton, kCtrl);
    const QImage during = viewFrame();
    mouseRelease(across, Qt::LeftButton, kCtrl);
    // Inside the band, over the model as over the plate, the band's blue tints the scene.
    for (const QPoint& p : {modelCentre, start + QPoint(5, -5)}) {
        EXPECT_GT(qBlue(during.pixel(p)) - qRed(during.pixel(p)), qBlue(before.pixel(p)) - qRed(before.pixel(p)))
            << p.x() << "," << p.y();
    }
    leaveHover();
    graph().clearPicked();
    EXPECT_TRUE(samePicture(before, viewFrame()));
}

}  // namespace

namespace {

// The viewport pixel where a scene point is drawn.
QPoint pixelOf(const tvmesh::Vec3& p) {
    const tvmesh::Vec3 w = graph::Scene::instance()->project(p);
    return QPoint(static_cast<int>(std::lround(w.x)), testView->viewport()->height() - static_cast<int>(std::lround(w.y)));
}

// The middle of a support's lowest segment of its own, where it stands clear of the model.
tvmesh::Vec3 lowestSegmentMiddle(const graph::Support& s) {
    const std::vector<tvmesh::Vec3>& p = s.points();
    const size_t n = p.size();
    return s.matrix().transformPoint((p[n - 2] + p[n - 1]) * 0.5f);
}

TEST_F(GraphicsSceneTest, AClickInDeleteModeRemovesTheGeneratedSupportUnderIt) {
    loadGamma();
    generateSupports();
    applyState(supportEditing(1, 0));
    graph().setFrontView();
    viewFrame();
    const graph::ModelPtr model = graph::Scene::instance()->models(true).front();
    ASSERT_FALSE(model->supports().empty());
    const graph::SupportPtr tree = model->supports().front();
    ASSERT_FALSE(tree->children().empty());
    const graph::SupportPtr branch = tree->children().front();
    struct Row {
        const char* name;
        QPoint at;
        int partsGone;  // the support clicked with all its branches
        int treesGone;
    };
    const Row rows[] = {
        {"a tree's trunk: the whole tree", pixelOf(lowestSegmentMiddle(*tree)), 1 + tree->countDescendants(), 1},
        {"a branch: it and the branches above it", pixelOf(lowestSegmentMiddle(*branch)),
         1 + branch->countDescendants(), 0},
        {"beside the supports: nothing", modelRect.bottomLeft() + QPoint(-30, 0), 0, 0},
    };
    const int parts = model->countSupports(), trees = graph().totalSupportCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mouseMove(row.at, Qt::NoButton);
        mouseClick(row.at);
        EXPECT_EQ(parts - row.partsGone, model->countSupports());
        EXPECT_EQ(trees - row.treesGone, graph().totalSupportCount());
        // One undo step brings it back.
        EXPECT_EQ(row.partsGone ? 1 : 0, undoAll());
        EXPECT_EQ(parts, model->countSupports());
    }
}

}  // namespace
