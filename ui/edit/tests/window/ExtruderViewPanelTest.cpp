// The extruder and view panels in the real window: the extruder of the pick seen in the picture and
// undone in one step, the dual modes of the 57, the UNO without the Extruder button, and a picture
// of its own for every camera preset.
#include <QColor>

#include <set>

#include "EditPanelsTestKit.h"
#include "graph/Scene.h"
#include "testkit/CatalogMachines.h"

namespace {

using B = EditMenu::Button;

// Whether the model is drawn in about the hue of the colour at that point of the window (shading
// changes its brightness, not its hue).
bool drawnInHue(const QPoint& inWindow, const QColor& colour) {
    const QColor shown(windowShot().pixel(inWindow));
    // Hue runs round a circle of 360, so the shorter way round counts: hues 350 and 5 give d =
    // 345, and 360 - 345 = 15 is under the limit of 20. The saturation floor keeps out greys, for
    // which Qt gives hue -1 or one that means little.
    const int d = std::abs(shown.hsvHue() - colour.hsvHue());
    return shown.hsvSaturation() > 60 && std::min(d, 360 - d) < 20;
}

class ExtruderPanelTest : public EditPanelTest {
protected:
    // The project is emptied before the machine goes back, and both come before the base class's
    // own teardown, so that this test's cube and machine do not reach the next one.
    void TearDown() override {
        gateway().newProj();
        UiStateMgr::instance().setMachineId(startMachine, nullptr);
        EditPanelTest::TearDown();
    }
    // Read when the fixture is constructed, before a test body can switch machines; TearDown
    // relies on that.
    const int startMachine = UiStateMgr::instance().machineId();
};

TEST_F(ExtruderPanelTest, LeftExtruderColoursTheModelAndOneUndoTakesItBack) {
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    loadPicked(kMeshData + "openscad-cube.stl");
    openPanel(B::Extruder);
    ASSERT_TRUE(panel(B::Extruder)->isEditable());
    const QColor left = gateway().color(1);
    ASSERT_NE(left, gateway().color(2)) << "the two extruders look different";
    // Taken once, in the window coordinates drawnInHue expects, and reused for all three looks,
    // which holds as long as nothing here moves the cube or the camera.
    const QPoint onCube = window().view().viewport()->mapTo(&window(), pointOnModel());
    ASSERT_FALSE(drawnInHue(onCube, left));
    panelButton(B::Extruder, UiTextTable::text(105))->click();
    EXPECT_EQ(graph::Scene::instance()->models(true).at(0)->extruder(), 1);
    EXPECT_TRUE(drawnInHue(onCube, left)) << "the cube is drawn in the left extruder's colour";
    ASSERT_TRUE(gateway().undoEdit());
    // loadPicked emptied the history, so nothing left after one undo means the button recorded a
    // single step.
    EXPECT_FALSE(gateway().canUndo());
    EXPECT_FALSE(drawnInHue(onCube, left));
}

TEST_F(ExtruderPanelTest, DuplicateAndMirrorSetTheScenesExtruderMode) {
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    loadPicked(kMeshData + "openscad-cube.stl");
    openPanel(B::Extruder);
    const struct {
        int textId;
        int mode;
    } rows[] = {{106, 1}, {107, 2}, {104, 0}};
    // Neighbouring rows expect different modes, so a second or third button that did nothing would
    // leave the previous row's mode and fail.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.textId);
        QPushButton* button = panelButton(B::Extruder, UiTextTable::text(row.textId));
        ASSERT_TRUE(button && button->isVisible());
        button->click();
        EXPECT_EQ(gateway().extruderMode(), row.mode);
    }
}

TEST_F(ExtruderPanelTest, OneExtruderMachineHidesTheButtonAndLeavesItOutOfTheGeometry) {
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    loadPicked(kMeshData + "openscad-cube.stl");
    clickButton(B::Extruder);
    ASSERT_TRUE(menuButton(B::Extruder)->isChecked());
    const QRect withExtruder = editMenu().buttonsGeometry();
    UiStateMgr::instance().setMachineId(kUno, nullptr);
    settleOverlay();
    EXPECT_FALSE(menuButton(B::Extruder)->isVisible());
    EXPECT_TRUE(menuButton(B::View)->isChecked()) << "a checked Extruder gives way to View";
    const QRect without = editMenu().buttonsGeometry();
    EXPECT_LT(without.height(), withExtruder.height());
    // A child's frameGeometry is relative to its parent, so the menu's position is added before
    // comparing it with the buttons' area.
    const QRect extruderFrame = menuButton(B::Extruder)->frameGeometry().translated(editMenu().pos());
    EXPECT_FALSE(without.intersects(extruderFrame));
    // Rows 3 and 4 need independent extruders.
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    // isVisibleTo asks about the button's own hiding, apart from whether its menu shows at this
    // moment.
    EXPECT_TRUE(menuButton(B::Extruder)->isVisibleTo(&editMenu()));
}

class ViewPanelTest : public EditPanelTest {};

TEST_F(ViewPanelTest, EachPresetHasItsOwnPictureAndResetIsTheHomeView) {
    loadPicked(kMeshData + "openscad-gamma.stl");
    gateway().clearPicked();
    openPanel(B::View);
    EXPECT_TRUE(panel(B::View)->isEditable()) << "with nothing picked as well";
    gateway().setHomeView();
    const QImage home = windowShot();
    // Equal pictures hash alike and collapse to one entry, so six entries mean no two presets gave
    // the same picture, which the comparison with home alone would not tell.
    std::set<uint> pictures;
    for (int textId = 71; textId <= 76; ++textId) {
        SCOPED_TRACE(textId);
        panelButton(B::View, UiTextTable::text(textId))->click();
        const QImage shot = windowShot();
        EXPECT_NE(shot, home);
        pictures.insert(qHashBits(shot.constBits(), size_t(shot.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), 6u);
    panelButton(B::View, UiTextTable::text(97))->click();
    EXPECT_EQ(windowShot(), home);
}

}  // namespace
