// The move panel in the real window: picked with a click and opened with the M key, positions typed
// into its fields move the cube as one undoable step each, and its buttons act on the pick.
#include "EditPanelsTestKit.h"

#include "app/SceneTasks.h"

namespace {

using B = EditMenu::Button;

class MovePanelTest : public EditPanelTest {};

// The pick by a click on the model in the view.
bool clickModelInView() {
    // Dropped first, so that a count of 1 comes from the click below and not from loadPicked's
    // pickAll.
    gateway().clearPicked();
    const QPoint onModel = pointOnModel();
    if (onModel.isNull()) return false;
    QTest::mouseClick(window().view().viewport(), Qt::LeftButton, Qt::NoModifier, onModel);
    QCoreApplication::processEvents();
    return gateway().pickedCount() == 1;
}

TEST_F(MovePanelTest, TypedPositionsMoveTheCubeOneUndoStepEach) {
    loadPicked(kMeshData + "openscad-cube.stl");
    ASSERT_TRUE(clickModelInView()) << "the cube lies under the middle of the view";
    // SetUp's resetMenu left View checked, so the first M finds Move unchecked and only checks it;
    // the second finds it checked and opens the panel.
    pressKey('M');
    EXPECT_TRUE(menuButton(B::Move)->isChecked());
    EXPECT_FALSE(panel(B::Move)->isVisible()) << "the first M only selects";
    pressKey('M');
    ASSERT_TRUE(panel(B::Move)->isVisible());
    ASSERT_TRUE(panel(B::Move)->isEditable());

    const Box start = pickedBox();
    EXPECT_NEAR(field(B::Move, "xSpin")->value(), start.position[0], 0.01);
    EXPECT_NEAR(field(B::Move, "ySpin")->value(), start.position[1], 0.01);
    EXPECT_NEAR(field(B::Move, "zSpin")->value(), 0, 0.01);
    const QImage before = windowShot();

    typeInto(field(B::Move, "xSpin"), field(B::Move, "xSpin")->value() + 10);
    Box moved = pickedBox();
    // typeInto rounds to the field's decimals, so x is compared within 0.01; y was not typed and
    // must stay within 1e-4.
    EXPECT_NEAR(moved.position[0], start.position[0] + 10, 0.01);
    EXPECT_NEAR(moved.position[1], start.position[1], 1e-4);
    EXPECT_NE(windowShot(), before) << "the view shows the cube elsewhere";
    ASSERT_TRUE(gateway().undoEdit());
    // pickedBox reads the current pick, so the cube is picked again whatever the undo left picked.
    gateway().pickAll();
    expectSameBox(pickedBox(), start, 1e-4f);
    EXPECT_NEAR(field(B::Move, "xSpin")->value(), start.position[0], 0.01) << "the field follows the undo";

    typeInto(field(B::Move, "zSpin"), 5);
    EXPECT_NEAR(pickedBox().position[2], 5, 1e-3);
    ASSERT_TRUE(gateway().undoEdit());
    EXPECT_FALSE(gateway().canUndo()) << "one step for the lift, nothing before it";
}

TEST_F(MovePanelTest, EachButtonIsOneUndoStep) {
    loadPicked(kMeshData + "openscad-cube.stl", false);
    // Reset is checked against this box and not against its row's before, so it has to cancel the
    // offsets of the earlier rows too.
    const Box loaded = pickedBox();
    openPanel(B::Move);
    const struct {
        const char* name;
        int textId;
        std::function<void(const Box&, const Box&)> check;
    } rows[] = {
        {"On Platform", 98, [](const Box&, const Box& after) { EXPECT_NEAR(after.position[2], 0, 1e-3); }},
        {"Center", 99,
         [](const Box& before, const Box& after) {
             EXPECT_NE(before.position[0], after.position[0]);
             EXPECT_NEAR(after.position[2], before.position[2], 1e-3) << "centring keeps the height";
         }},
        {"Reset", 97, [&loaded](const Box&, const Box& after) { expectSameBox(after, loaded, 1e-3f); }},
    };
    // Each row undoes only its button, so the typed offsets stay and add up: x stands about 13, 26
    // and 39 from the start when the three buttons are clicked, with z at 7 each time.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        gateway().clearUndo();
        gateway().pickAll();
        // Somewhere off the centre and above the plate, in one step of its own.
        typeInto(field(B::Move, "zSpin"), 7);
        typeInto(field(B::Move, "xSpin"), field(B::Move, "xSpin")->value() + 13);
        const Box before = pickedBox();
        QPushButton* button = panelButton(B::Move, UiTextTable::text(row.textId));
        ASSERT_TRUE(button);
        button->click();
        const Box after = pickedBox();
        row.check(before, after);
        // One undo must bring back the box from just before the click; a button that took two
        // steps would stop halfway.
        ASSERT_TRUE(gateway().undoEdit());
        expectSameBox(pickedBox(), before, 1e-4f);
    }
}

TEST_F(MovePanelTest, NothingPickedShowsTheHintAndMovesNothing) {
    loadPicked(kMeshData + "openscad-cube.stl");
    openPanel(B::Move);
    gateway().clearPicked();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel(B::Move)->isEditable());
    // A value set while nothing is picked (a stale field) does nothing.
    QDoubleSpinBox* x = field(B::Move, "xSpin");
    // setValue works on a disabled field too, and emits valueChanged only for a changed value,
    // hence the + 50. The history is empty since loadPicked, so a recorded move would show in
    // canUndo.
    x->setValue(x->value() + 50);
    EXPECT_FALSE(gateway().canUndo());
}

TEST_F(MovePanelTest, ModelsWithSupportsMoveOnlyInXAndY) {
    loadPicked(kMeshData + "openscad-gamma.stl", false);
    openPanel(B::Move);
    // Checked before the supports exist, so that the disabled field at the end is a change and not
    // how the panel started.
    EXPECT_TRUE(field(B::Move, "zSpin")->isEnabled());
    UiStateMgr::instance().setUiMode(2, nullptr);
    // The parameters go in before the task is queued, since this same shared instance is the one
    // that runs.
    TaskGenSupport::instance().setParams(ConfigMgr::instance().support, false);
    runJob([] { TaskMgr::instance().addTask(&TaskGenSupport::instance()); });
    ASSERT_GT(gateway().totalSupportCount(), 0);
    MsgBox::script({});
    UiStateMgr::instance().setUiMode(0, nullptr);
    gateway().pickAll();
    settleOverlay();
    EXPECT_FALSE(field(B::Move, "zSpin")->isEnabled());
}

}  // namespace
