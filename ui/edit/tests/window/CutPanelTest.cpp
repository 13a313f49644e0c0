// The cut panel and the cut start in the real window: the plane placed and moved from the panel,
// the real cut job replacing the sphere by two closed halves in one undoable step, a line drawn with
// the mouse, and the refusals (no plane, a plane beside the model, a running job, a model changed
// while its cut ran).
#include <QCheckBox>
#include <QComboBox>

#include "EditPanelsTestKit.h"
#include "graph/MeshModel.h"
#include "graph/Scene.h"
#include "graph/edit/tests/CutOracles.h"
#include "testkit/ShotKit.h"
#include "ui/edit/CutDlg.h"
#include "ui/edit/CutDlgMgr.h"

namespace {

using B = EditMenu::Button;

QComboBox* directions() { return panel(B::Cut)->findChild<QComboBox*>(); }
QDoubleSpinBox* position() { return panel(B::Cut)->findChild<QDoubleSpinBox*>(); }
QCheckBox* keepInPlace() { return panel(B::Cut)->findChild<QCheckBox*>(); }
QPushButton* startCut() { return panelButton(B::Cut, UiTextTable::text(103)); }

// Half way up the picked models' box.
float centreHeight() {
    const Box box = pickedBox();
    return box.position[2] + box.size[2] / 2;
}

graph::ModelPtrs sceneModels() { return graph::Scene::instance()->models(true); }

tvmesh::MeshPtr meshOf(const graph::ModelPtr& model) {
    return std::static_pointer_cast<graph::MeshModel>(model)->renderMesh().mesh();
}

class CutPanelTest : public EditPanelTest {
protected:
    void SetUp() override {
        EditPanelTest::SetUp();
        loadPicked(kMeshData + "openscad-sphere-fine.stl");  // r = 10, on the plate
        openPanel(B::Cut);
        ASSERT_EQ(UiStateMgr::instance().modelEditMode(), 3);
    }
    void TearDown() override {
        directions()->setCurrentIndex(0);
        keepInPlace()->setChecked(false);
        EditPanelTest::TearDown();
    }
    // Starts the cut from the panel and runs its job to the end; the job's events.
    QStringList cutFromPanel() {
        TaskRecorder recorder;
        startCut()->click();
        if (!recorder.waitStoped()) return {QStringLiteral("nothing queued")};
        QCoreApplication::processEvents();
        return recorder.events;
    }
};

TEST_F(CutPanelTest, PlaneZThroughTheSphereFollowsTypedHeightsWithoutEcho) {
    directions()->setCurrentIndex(3);
    EXPECT_EQ(UiStateMgr::instance().modelCutMode(), 3);
    EXPECT_NEAR(gateway().cutPlane(), centreHeight(), 1e-3) << "through the centre of the sphere";
    EXPECT_NEAR(position()->value(), centreHeight(), 0.01);
    QApplication::setActiveWindow(&window());
    position()->setFocus();
    position()->selectAll();
    QTest::keyClick(position(), Qt::Key_1);
    EXPECT_NEAR(gateway().cutPlane(), 1, 1e-4) << "each keystroke moves the plane";
    QTest::keyClick(position(), Qt::Key_2);
    EXPECT_NEAR(gateway().cutPlane(), 12, 1e-4);
    EXPECT_TRUE(position()->text().startsWith("12")) << "the field keeps what is typed: "
                                                     << position()->text().toStdString();
    // Drawing with the mouse takes the plane away and the field back to 0.
    directions()->setCurrentIndex(0);
    EXPECT_EQ(position()->value(), 0);
    EXPECT_FALSE(CutDlgMgr::instance()->isCutPlaneDrawn());
}

TEST_F(CutPanelTest, StartCutReplacesTheSphereByTwoClosedHalvesInOneUndoStep) {
    const graph::ModelPtr sphere = sceneModels().at(0);
    directions()->setCurrentIndex(3);
    const QStringList events = cutFromPanel();
    EXPECT_TRUE(events.contains("finished")) << events.join(", ").toStdString();
    const graph::ModelPtrs halves = sceneModels();
    ASSERT_EQ(halves.size(), 2u);
    const testkit::TempDir dir;
    const double whole = graph_test::admeshCheck(dir, "sphere", meshOf(sphere)).volume;
    double parts = 0;
    for (size_t i = 0; i < halves.size(); ++i) {
        SCOPED_TRACE(i);
        const graph_test::AdmeshReport report = graph_test::admeshCheck(dir, "half" + std::to_string(i), meshOf(halves[i]));
        EXPECT_EQ(report.disconnectedFacets, 0);
        EXPECT_EQ(report.backwardsEdges, 0);
        EXPECT_EQ(report.edgesFixed, 0);
        EXPECT_EQ(report.facetsAdded, 0);
        parts += report.volume;
    }
    EXPECT_NEAR(parts, whole, whole * 0.001);
    EXPECT_EQ(gateway().cutPlane(), 0) << "the plane is gone";
    ASSERT_TRUE(gateway().undoEdit());
    EXPECT_EQ(sceneModels(), graph::ModelPtrs{sphere});
    EXPECT_FALSE(gateway().canUndo()) << "the cut was one step";
}

TEST_F(CutPanelTest, KeepPartsInPlaceDecidesWhetherThePiecesMoveApart) {
    const struct {
        const char* name;
        bool keep;
        bool sameBox;
    } rows[] = {{"kept in place", true, true}, {"moved apart", false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        gateway().newProj();
        loadPicked(kMeshData + "openscad-sphere-fine.stl");
        keepInPlace()->setChecked(row.keep);
        EXPECT_EQ(UiStateMgr::instance().cutKeepPartsPos(), row.keep);
        directions()->setCurrentIndex(0);
        directions()->setCurrentIndex(1);
        const Box before = pickedBox();
        ASSERT_TRUE(cutFromPanel().contains("finished"));
        gateway().pickAll();
        const Box after = pickedBox();
        bool same = true;
        for (int i = 0; i < 3; ++i) same = same && std::fabs(before.size[i] - after.size[i]) < 1e-3f;
        EXPECT_EQ(same, row.sameBox);
    }
}

// Mouse events as the window system sends them to the view.
void sendToView(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* viewport = window().view().viewport();
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

TEST_F(CutPanelTest, ALineDrawnAcrossTheViewCutsAlongIt) {
    // Without a line there is nothing to cut along.
    startCut()->click();
    EXPECT_EQ(askedTexts(), QStringList{UiTextTable::text(501)});
    EXPECT_FALSE(TaskMgr::instance().isBusy());
    EXPECT_EQ(sceneModels().size(), 1u);

    QWidget* viewport = window().view().viewport();
    const QPoint from(viewport->width() / 2, 10), to(viewport->width() / 2, viewport->height() - 10);
    sendToView(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i) sendToView(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton);
    sendToView(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(CutDlgMgr::instance()->isCutPlaneDrawn());
    gateway().pickAll();
    const QStringList events = cutFromPanel();
    EXPECT_TRUE(events.contains("finished")) << events.join(", ").toStdString();
    EXPECT_EQ(sceneModels().size(), 2u);
    EXPECT_FALSE(CutDlgMgr::instance()->isCutPlaneDrawn()) << "a second cut needs a new line";
}

TEST_F(CutPanelTest, APlaneBesideThePickedModelsQueuesNothing) {
    directions()->setCurrentIndex(3);
    typeInto(position(), 500);
    EXPECT_NEAR(gateway().cutPlane(), 500, 1e-3);
    startCut()->click();
    EXPECT_EQ(askedTexts(), QStringList{UiTextTable::text(501)});
    EXPECT_FALSE(TaskMgr::instance().isBusy());
    EXPECT_EQ(gateway().pickedCount(), 1) << "the pick stays";
}

TEST_F(CutPanelTest, WhileAJobRunsTheCutWaitsAndKeepsThePlane) {
    directions()->setCurrentIndex(3);
    HeldJob held;
    ASSERT_TRUE(held.start());
    startCut()->click();
    EXPECT_EQ(askedTexts(), QStringList{UiTextTable::text(534)});
    EXPECT_NEAR(gateway().cutPlane(), centreHeight(), 1e-3) << "the plane stays";
    held.release();
    EXPECT_EQ(sceneModels().size(), 1u);
}

TEST_F(CutPanelTest, ASphereMovedWhileItsCutRunsStaysWholeAndMoved) {
    directions()->setCurrentIndex(3);
    const Box before = pickedBox();
    TaskRecorder recorder;
    startCut()->click();
    // Before the job's pieces can reach the GUI thread, the user moves the sphere.
    ASSERT_TRUE(gateway().movePickedModel(15, 0, 0));
    ASSERT_TRUE(recorder.waitStoped());
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.events.join(" ").contains("errored")) << recorder.events.join(", ").toStdString();
    EXPECT_TRUE(askedTexts().join("\n").contains(UiTextTable::text(486))) << askedTexts().join("\n").toStdString();
    ASSERT_EQ(sceneModels().size(), 1u);
    gateway().pickAll();
    EXPECT_NEAR(pickedBox().position[0], before.position[0] + 15, 1e-3);
    // The move is the one step there is: undone, the sphere is back where it was; nothing else.
    ASSERT_TRUE(gateway().undoEdit());
    EXPECT_FALSE(gateway().canUndo());
    gateway().pickAll();
    expectSameBox(pickedBox(), before, 1e-3f);
}

}  // namespace

namespace {

// A panel is made before the overlay layer takes it in: it measured its fields in the
// application's font and took the layer's font only on joining it, where the two differ (at the
// start) the direction field stayed as narrow as the first font needed ("Draw With Mous").
TEST(CutPanelFont, FieldsFollowTheFontOfTheLayerThatTakesThePanelIn) {
    const QFont applicationFont = QApplication::font();
    QFont small = applicationFont;
    small.setPixelSize(7);
    QApplication::setFont(small);
    CutDlg panel;
    QCoreApplication::processEvents();  // the panel measures its fields queued
    QWidget layer;
    testkit::styleAsWindow(layer);
    layer.resize(600, 600);
    panel.setEditable(true);  // the fields, not the hint shown while nothing is picked
    panel.setParent(&layer);
    layer.show();
    panel.show();
    QTest::qWait(50);
    EXPECT_TRUE(panel.isVisible());
    testkit::expectTextsFit(panel, QStringLiteral("cut panel"));
    panel.setParent(nullptr);
    QApplication::setFont(applicationFont);
}

}  // namespace
