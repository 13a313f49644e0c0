// The rotate and scale panels in the real window: quarter turns and typed angles against the
// extents the test computes itself, slice-contour picks limited to half turns, and sizes,
// percentages, the inch conversion, Maximise and a flat model that refuses a size.
#include <QCheckBox>

#include <algorithm>
#include <cmath>
#include <vector>

#include "EditPanelsTestKit.h"
#include "testkit/TempDir.h"

namespace {

using B = EditMenu::Button;

// Where its file puts it: the automatic layout would turn the gamma onto its largest face.
void loadAsPlaced(const QString& file) { loadPicked(file, false); }

void expectSize(float x, float y, float z, float tolerance = 0.02f) {
    const Box box = pickedBox();
    EXPECT_NEAR(box.size[0], x, tolerance);
    EXPECT_NEAR(box.size[1], y, tolerance);
    EXPECT_NEAR(box.size[2], z, tolerance);
}

// Undoes one step and tells whether that was the last one.
bool undoWasLast() {
    if (!gateway().undoEdit()) return false;
    return !gateway().canUndo();
}

class RotatePanelTest : public EditPanelTest {};

TEST_F(RotatePanelTest, QuarterTurnAboutXSwapsTheGammasYAndZInOneStep) {
    loadAsPlaced(kMeshData + "openscad-gamma.stl");  // 60 x 20 x 40
    openPanel(B::Rotate);
    QPushButton* plus = panel(B::Rotate)->findChild<QPushButton*>("xPlus");
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->text(), "+90" + UiTextTable::text(2));
    plus->click();
    expectSize(60, 40, 20);
    EXPECT_EQ(field(B::Rotate, "xSpin")->value(), 0) << "a button turn leaves the field";
    EXPECT_TRUE(undoWasLast());
    expectSize(60, 20, 40);
}

TEST_F(RotatePanelTest, TypedAnglesTurnByTheirDifference) {
    loadAsPlaced(kMeshData + "openscad-gamma.stl");
    openPanel(B::Rotate);
    // The gamma's footprint is its 60 x 20 top bar: turned by a about Z its box is
    // 60 cos a + 20 sin a by 60 sin a + 20 cos a.
    const auto footprint = [](double degrees) {
        const double a = degrees * M_PI / 180;
        return std::make_pair(60 * std::cos(a) + 20 * std::sin(a), 60 * std::sin(a) + 20 * std::cos(a));
    };
    for (const double typed : {30.0, 45.0}) {
        SCOPED_TRACE(typed);
        typeInto(field(B::Rotate, "zSpin"), typed);
        const auto expected = footprint(typed);
        expectSize(expected.first, expected.second, 40);
    }
    // Picking again sets the fields back to 0.
    gateway().clearPicked();
    gateway().pickAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(field(B::Rotate, "zSpin")->value(), 0);
}

TEST_F(RotatePanelTest, SliceContourPickTurnsOnlyByHalvesAboutXAndY) {
    loadAsPlaced(kMeshData + "openscad-ring-slices.slc");
    ASSERT_EQ(gateway().pickedSlcModelCount(), 1);
    openPanel(B::Rotate);
    EditDlg* rotate = panel(B::Rotate);
    EXPECT_FALSE(field(B::Rotate, "xSpin")->isEnabled());
    EXPECT_FALSE(field(B::Rotate, "ySpin")->isEnabled());
    EXPECT_TRUE(field(B::Rotate, "zSpin")->isEnabled());
    EXPECT_FALSE(rotate->findChild<QCheckBox*>()->isEnabled());
    const QString degree = UiTextTable::text(2);
    EXPECT_EQ(rotate->findChild<QPushButton*>("xPlus")->text(), "+180" + degree);
    EXPECT_EQ(rotate->findChild<QPushButton*>("yMinus")->text(), "-180" + degree);
    EXPECT_EQ(rotate->findChild<QPushButton*>("zPlus")->text(), "+90" + degree);
    // Picking mesh models again frees the axes.
    gateway().newProj();
    loadAsPlaced(kMeshData + "openscad-cube.stl");
    EXPECT_TRUE(field(B::Rotate, "xSpin")->isEnabled());
    EXPECT_EQ(rotate->findChild<QPushButton*>("xPlus")->text(), "+90" + degree);
}

// The lowest point of the view's middle column that shows the model: a point of the face turned
// towards the camera, just above the model's lower edge.
QPoint onFrontFace() {
    QWidget* viewport = window().view().viewport();
    const int x = pointOnModel().x();
    for (int y = viewport->height() - 1; y > 0; --y)
        if (gateway().pickModel(x, viewport->height() - y, true)) return QPoint(x, y - 4);
    return QPoint();
}

void doubleClickInView(const QPoint& pos) {
    QWidget* viewport = window().view().viewport();
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, viewport->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    QCoreApplication::processEvents();
}

TEST_F(RotatePanelTest, SurfaceToPlatformLaysTheDoubleClickedSideFaceOnThePlate) {
    loadAsPlaced(kMeshData + "openscad-cube.stl");  // 10 x 20 x 30, upright
    openPanel(B::Rotate);
    QCheckBox* surface = panel(B::Rotate)->findChild<QCheckBox*>();
    surface->click();
    ASSERT_EQ(UiStateMgr::instance().modelRotateMode(), 1);
    const QPoint front = onFrontFace();
    ASSERT_FALSE(front.isNull());
    doubleClickInView(front);
    // A side face now lies on the plate (which one depends on where the camera looks from): the
    // cube keeps its three extents, but the 30 mm one is no longer upright.
    gateway().pickAll();
    const Box laid = pickedBox();
    std::vector<float> extents(laid.size, laid.size + 3);
    std::sort(extents.begin(), extents.end());
    EXPECT_NEAR(extents[0], 10, 0.02);
    EXPECT_NEAR(extents[1], 20, 0.02);
    EXPECT_NEAR(extents[2], 30, 0.02);
    EXPECT_LT(laid.size[2], 25) << "a side face went down";
    EXPECT_NEAR(laid.position[2], 0, 1e-3);
    EXPECT_TRUE(undoWasLast());
    surface->click();
    EXPECT_EQ(UiStateMgr::instance().modelRotateMode(), 0);
}

class ScalePanelTest : public EditPanelTest {};

TEST_F(ScalePanelTest, UniformPercentDoublesEveryExtentInOneStep) {
    loadAsPlaced(kMeshData + "openscad-cube.stl");  // 10 x 20 x 30
    openPanel(B::Scale);
    EXPECT_NEAR(field(B::Scale, "xSize")->value(), 10, 0.01);
    typeInto(field(B::Scale, "xPercent"), 200);
    expectSize(20, 40, 60);
    for (const char* name : {"xPercent", "yPercent", "zPercent"}) EXPECT_NEAR(field(B::Scale, name)->value(), 200, 0.01) << name;
    EXPECT_NEAR(field(B::Scale, "zSize")->value(), 60, 0.01);
    EXPECT_TRUE(undoWasLast());
    expectSize(10, 20, 30);
}

TEST_F(ScalePanelTest, OneAxisSizeWithoutUniformScalesOnlyThatAxis) {
    loadAsPlaced(kMeshData + "openscad-cube.stl");
    openPanel(B::Scale);
    panel(B::Scale)->findChild<QCheckBox*>()->setChecked(false);
    typeInto(field(B::Scale, "xSize"), 20);
    expectSize(20, 20, 30);
    EXPECT_NEAR(field(B::Scale, "xPercent")->value(), 200, 0.01);
    EXPECT_NEAR(field(B::Scale, "yPercent")->value(), 100, 0.01);
    EXPECT_NEAR(field(B::Scale, "zPercent")->value(), 100, 0.01);
    panel(B::Scale)->findChild<QCheckBox*>()->setChecked(true);
}

TEST_F(ScalePanelTest, UnitButtonMultipliesThenDivides) {
    loadAsPlaced(kMeshData + "openscad-cube.stl");
    openPanel(B::Scale);
    QPushButton* unit = panelButton(B::Scale, UiTextTable::text(100));
    ASSERT_TRUE(unit);
    unit->click();
    expectSize(254, 508, 762, 0.1f);
    EXPECT_EQ(unit->text(), UiTextTable::text(101));
    EXPECT_NEAR(field(B::Scale, "xPercent")->value(), 100, 0.01) << "the scaled signal refreshes the fields";
    unit->click();
    expectSize(10, 20, 30);
    EXPECT_EQ(unit->text(), UiTextTable::text(100));
}

TEST_F(ScalePanelTest, MaximiseFitsTheBuildVolume) {
    loadAsPlaced(kMeshData + "openscad-cube.stl");
    openPanel(B::Scale);
    panelButton(B::Scale, UiTextTable::text(102))->click();
    const Box box = pickedBox();
    const MachineDef& machine = *UiStateMgr::instance().machine();
    const float build[3] = {machine.sizeX, machine.sizeY, machine.sizeZ};
    double fill = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(box.size[i], build[i] + 0.01) << "xyz"[i];
        fill = std::max(fill, double(box.size[i]) / build[i]);
    }
    EXPECT_GT(fill, 0.95) << "one axis reaches the build volume";
    EXPECT_NEAR(box.size[1] / box.size[0], 2, 1e-3) << "in proportion";
}

TEST_F(ScalePanelTest, FlatModelRefusesASizeForItsFlatAxis) {
    const testkit::TempDir dir;
    const QString flat = QString::fromStdString((dir.path() / "flat.stl").string());
    QFile file(flat);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("solid flat\n"
               "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 20 0 0\nvertex 20 10 0\nendloop\nendfacet\n"
               "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 20 10 0\nvertex 0 10 0\nendloop\nendfacet\n"
               "endsolid flat\n");
    file.close();
    loadAsPlaced(flat);
    ASSERT_EQ(gateway().pickedCount(), 1);
    openPanel(B::Scale);
    QDoubleSpinBox* z = field(B::Scale, "zSize");
    typeInto(z, 5);
    EXPECT_FALSE(gateway().canUndo()) << "an infinite factor scales nothing";
    expectSize(20, 10, 0);
    EXPECT_NEAR(z->value(), z->minimum(), 1e-6) << "the field shows the extent again";
    // The other axes still scale.
    typeInto(field(B::Scale, "xSize"), 40);
    expectSize(40, 20, 0);
}

}  // namespace
